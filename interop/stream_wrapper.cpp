// _StreamWrapper: a .NET stream as a Python binary file. Every operation is one call of the
// KaApiStream table, reading and writing straight into the memory of the caller's buffer or of
// the bytes object being returned, so nothing is copied on this side.
//
// The object is open (closed 0) from its making until close or __exit__, then closed for good,
// whether or not .NET managed to close the stream; its handle lives until the object is freed.
// Lines are read ahead and the surplus given back by seeking, so the object keeps no read state:
// every reader starts at the .NET stream's position and leaves it right after what it returned.
//
// Frames that call .NET are not noexcept: a daemon thread ended at exit unwinds through them.
#include <Python.h>

#include <cstdint>
#include <cstring>

#include "host/object_host.hpp"
#include "interop/clr_call.hpp"
#include "interop/converters.hpp"
#include "interop/enumerators.hpp"
#include "interop/interned_names.hpp"
#include "interop/interop_casts.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

constexpr int32_t kLargestRead = INT32_MAX;  // the most one bytes object may receive here
constexpr Py_ssize_t kFirstCapacity = 1024;

const auto &Stream = KaApiStream_table;

StreamWrapperObject *as_stream(PyObject *self) noexcept
{
    return reinterpret_cast<StreamWrapperObject *>(self);
}

// true with ValueError when the object is closed.
bool is_closed(PyObject *self) noexcept
{
    if (as_stream(self)->closed == 0)
        return false;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed stream");
    return true;
}

// true with TypeError when CanSeek fails or answers no: readline's look-ahead must seek back.
bool not_seekable(PyObject *self)
{
    const auto can_seek = clr_call(Stream.CanSeek, handle_of(self));
    if (can_seek.failed) {
        raise_chained(PyExc_TypeError, "the operation supported only for seekable inner streams. "
                                       "an exception was thrown during 'CanSeek' check");
        return true;
    }
    if (can_seek.value == 0) {
        PyErr_SetString(PyExc_TypeError,
                        "the operation supported only for seekable inner streams. the inner stream is not seekable");
        return true;
    }
    return false;
}

// Read into count bytes at data: the count, or -1 with the error pending. A count outside
// 0..count is refused rather than trusted.
int32_t read_into(PyObject *self, char *data, int32_t count)
{
    const auto got = clr_call(Stream.Read, handle_of(self), reinterpret_cast<uint8_t *>(data), count);
    if (got.failed)
        return -1;
    if (got.value < 0 || got.value > count) {
        PyErr_Format(PyExc_SystemError, "KaApiStream Read answered %d for %d bytes", got.value, count);
        return -1;
    }
    return got.value;
}

// The next capacity of a full read buffer, at most `ceiling`; -1 with OverflowError when the
// buffer is already as large as a read may grow.
Py_ssize_t grown_capacity(Py_ssize_t capacity, Py_ssize_t ceiling) noexcept
{
    if (capacity >= kLargestRead) {
        PyErr_SetString(PyExc_OverflowError, "unbounded read returned more bytes than a Python bytes buffer can hold");
        return -1;
    }
    const uint32_t c = static_cast<uint32_t>(capacity);
    uint64_t next = c <= 8192 ? c + 4096ull : c <= 65536 ? 3ull * c : c + (c / 8 > 65536 ? c / 8 : 65536u);
    if (next > static_cast<uint64_t>(ceiling))
        next = static_cast<uint64_t>(ceiling);
    return static_cast<Py_ssize_t>(next);
}

// A bytes object filled in place and shrunk once at the end.
class ReadBuffer {
public:
    explicit ReadBuffer(Py_ssize_t capacity) noexcept
        : bytes_(PyBytes_FromStringAndSize(nullptr, capacity)), capacity_(capacity)
    {
    }
    ReadBuffer(const ReadBuffer &) = delete;
    ReadBuffer &operator=(const ReadBuffer &) = delete;
    ~ReadBuffer() { Py_XDECREF(bytes_); }

    explicit operator bool() const noexcept { return bytes_ != nullptr; }
    Py_ssize_t capacity() const noexcept { return capacity_; }
    char *at(Py_ssize_t offset) const noexcept { return PyBytes_AS_STRING(bytes_) + offset; }

    bool grow(Py_ssize_t ceiling) noexcept
    {
        const Py_ssize_t next = grown_capacity(capacity_, ceiling);
        if (next < 0 || _PyBytes_Resize(&bytes_, next) < 0)
            return false;
        capacity_ = next;
        return true;
    }

    // The bytes of the first `size`, handed to the caller.
    PyObject *finish(Py_ssize_t size) noexcept
    {
        if (size < capacity_ && _PyBytes_Resize(&bytes_, size) < 0)
            return nullptr;
        PyObject *result = bytes_;
        bytes_ = nullptr;
        return result;
    }

private:
    PyObject *bytes_;
    Py_ssize_t capacity_;
};

PyObject *read_all_from_stream(PyObject *self)
{
    ReadBuffer buffer(kFirstCapacity);
    if (!buffer)
        return nullptr;
    Py_ssize_t filled = 0;
    for (;;) {
        const int32_t got = read_into(self, buffer.at(filled), static_cast<int32_t>(buffer.capacity() - filled));
        if (got < 0)
            return nullptr;
        if (got == 0)
            break;
        filled += got;
        if (filled == buffer.capacity() && !buffer.grow(kLargestRead))
            return nullptr;
    }
    return buffer.finish(filled);
}

// One line, its end (0x0A) included, of at most `limit` bytes (negative: no limit).
PyObject *read_line_from_stream(PyObject *self, Py_ssize_t limit)
{
    const Py_ssize_t ceiling = limit >= 0 ? limit : kLargestRead;
    ReadBuffer buffer(ceiling < kFirstCapacity ? ceiling : kFirstCapacity);
    if (!buffer)
        return nullptr;
    Py_ssize_t filled = 0, line_end = 0;
    for (;;) {
        const int32_t got = read_into(self, buffer.at(filled), static_cast<int32_t>(buffer.capacity() - filled));
        if (got < 0)
            return nullptr;
        if (got == 0) {
            line_end = filled;
            break;
        }
        const void *newline = std::memchr(buffer.at(filled), '\n', static_cast<std::size_t>(got));
        filled += got;
        if (newline != nullptr) {
            line_end = static_cast<const char *>(newline) - buffer.at(0) + 1;
            break;
        }
        line_end = filled;
        if (filled == limit)
            break;
        if (filled == buffer.capacity() && !buffer.grow(ceiling))
            return nullptr;
    }
    if (line_end < filled && clr_call(Stream.Seek, handle_of(self), static_cast<int64_t>(line_end - filled), 1).failed)
        return nullptr;
    return buffer.finish(line_end);
}

// The optional size argument of read, readline and readlines (-1 when absent or None).
bool parse_size(PyObject *args, const char *name, int32_t *size) noexcept
{
    *size = -1;
    const Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (check_arg_count(given, name, 0, 1))
        return false;
    return given == 0 || parse_optional_index(args, size);
}

// The buffer of a write argument; false with the TypeError of `write`.
bool get_write_buffer(PyObject *data, Py_buffer *view) noexcept
{
    if (PyObject_GetBuffer(data, view, PyBUF_STRIDES) < 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "write argument must be bytes-like object, not '%s'",
                     data == Py_None ? "None" : Py_TYPE(data)->tp_name);
        return false;
    }
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyErr_Format(PyExc_TypeError, "write argument must be contiguous buffer, not '%s'", Py_TYPE(data)->tp_name);
        PyBuffer_Release(view);
        return false;
    }
    return true;
}

// Writes the whole buffer of `data`: its length, or -1 with the error pending.
Py_ssize_t write_buffer(PyObject *self, PyObject *data)
{
    Py_buffer view;
    if (!get_write_buffer(data, &view))
        return -1;
    // Write takes an int32 count: a larger buffer goes in pieces.
    const auto *bytes = static_cast<const uint8_t *>(view.buf);
    Py_ssize_t left = view.len;
    bool failed = false;
    do {
        const int32_t piece = left > kLargestRead ? kLargestRead : static_cast<int32_t>(left);
        failed = clr_call(Stream.Write, handle_of(self), bytes, piece).failed;
        bytes += piece;
        left -= piece;
    } while (!failed && left > 0);
    const Py_ssize_t length = view.len;
    PyBuffer_Release(&view);
    return failed ? -1 : length;
}

PyObject *bool_answer(PyObject *self, KaApiStream_Can can)
{
    if (is_closed(self))
        return nullptr;
    const auto answer = clr_call(can, handle_of(self));
    return answer.failed ? nullptr : PyBool_FromLong(answer.value != 0);
}

// ---- Methods ---------------------------------------------------------------------------------

PyObject *StreamWrapper_close(PyObject *self, PyObject *)
{
    if (as_stream(self)->closed != 0)
        Py_RETURN_NONE;
    const auto closing = clr_call(Stream.Close, handle_of(self));
    as_stream(self)->closed = 1;
    if (closing.failed)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *StreamWrapper_flush(PyObject *self, PyObject *)
{
    if (is_closed(self) || clr_call(Stream.Flush, handle_of(self)).failed)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *StreamWrapper_readable(PyObject *self, PyObject *)
{
    return bool_answer(self, Stream.CanRead);
}

PyObject *StreamWrapper_seekable(PyObject *self, PyObject *)
{
    return bool_answer(self, Stream.CanSeek);
}

PyObject *StreamWrapper_writable(PyObject *self, PyObject *)
{
    return bool_answer(self, Stream.CanWrite);
}

PyObject *StreamWrapper_tell(PyObject *self, PyObject *)
{
    if (is_closed(self))
        return nullptr;
    const auto position = clr_call(Stream.Position, handle_of(self));
    return position.failed ? nullptr : PyLong_FromLongLong(position.value);
}

PyObject *StreamWrapper_seek(PyObject *self, PyObject *args)
{
    int64_t offset = 0;
    int whence = 0;
    if (!PyArg_ParseTuple(args, "O&|i", convert_to_int64, &offset, &whence))
        return nullptr;
    if (whence < 0 || whence > 2)
        return PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
    if (offset < 0 && whence == 0)
        return PyErr_Format(PyExc_ValueError, "negative seek value %lld", static_cast<long long>(offset));
    if (is_closed(self))
        return nullptr;
    const auto position = clr_call(Stream.Seek, handle_of(self), offset, static_cast<int32_t>(whence));
    return position.failed ? nullptr : PyLong_FromLongLong(position.value);
}

PyObject *StreamWrapper_truncate(PyObject *self, PyObject *args)
{
    const Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (check_arg_count(given, "truncate", 0, 1))
        return nullptr;
    int64_t size = 0;
    const bool sized = given == 1 && PyTuple_GET_ITEM(args, 0) != Py_None;
    if (sized && !convert_to_int64(PyTuple_GET_ITEM(args, 0), &size))
        return nullptr;
    if (is_closed(self))
        return nullptr;
    const auto length = clr_call(Stream.SetLength, handle_of(self), sized ? 0 : 1, size);
    return length.failed ? nullptr : PyLong_FromLongLong(length.value);
}

PyObject *StreamWrapper_write(PyObject *self, PyObject *data)
{
    if (is_closed(self))
        return nullptr;
    const Py_ssize_t written = write_buffer(self, data);
    return written < 0 ? nullptr : PyLong_FromSsize_t(written);
}

PyObject *StreamWrapper_writelines(PyObject *self, PyObject *lines)
{
    PyRef iterator = PyRef::steal(PyObject_GetIter(lines));
    if (!iterator)
        return nullptr;
    while (PyRef line = PyRef::steal(PyIter_Next(iterator.get())))
        if (is_closed(self) || write_buffer(self, line.get()) < 0)
            return nullptr;
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *StreamWrapper_readline(PyObject *self, PyObject *args)
{
    int32_t limit;
    if (!parse_size(args, "readline", &limit) || is_closed(self) || not_seekable(self))
        return nullptr;
    return read_line_from_stream(self, limit);
}

PyObject *StreamWrapper_readlines(PyObject *self, PyObject *args)
{
    int32_t hint;
    if (!parse_size(args, "readlines", &hint) || is_closed(self) || not_seekable(self))
        return nullptr;
    PyRef lines = PyRef::steal(PyList_New(0));
    if (!lines)
        return nullptr;
    if (hint <= 0) {
        PyRef extended = PyRef::steal(PyObject_CallMethodObjArgs(lines.get(), interned.extend, self, nullptr));
        return extended ? lines.release() : nullptr;
    }
    for (Py_ssize_t total = 0; total < hint;) {
        PyRef line = PyRef::steal(read_line_from_stream(self, -1));
        if (!line)
            return nullptr;
        if (PyBytes_GET_SIZE(line.get()) == 0)
            break;
        total += PyBytes_GET_SIZE(line.get());
        if (PyList_Append(lines.get(), line.get()) < 0)
            return nullptr;
    }
    return lines.release();
}

PyObject *StreamWrapper_readinto(PyObject *self, PyObject *target)
{
    if (is_closed(self))
        return nullptr;
    Py_buffer view;
    if (PyObject_GetBuffer(target, &view, PyBUF_STRIDES | PyBUF_WRITABLE) < 0) {
        PyErr_Clear();
        return PyErr_Format(PyExc_TypeError, "readinto argument must be read-write bytes-like object, not '%s'",
                            target == Py_None ? "None" : Py_TYPE(target)->tp_name);
    }
    int32_t got = -1;
    if (!PyBuffer_IsContiguous(&view, 'C'))
        PyErr_Format(PyExc_TypeError, "readinto argument must be read-write contiguous buffer, not '%s'",
                     Py_TYPE(target)->tp_name);
    else  // Read takes an int32 count: a larger buffer is filled as far as that goes.
        got = read_into(self, static_cast<char *>(view.buf),
                        view.len > kLargestRead ? kLargestRead : static_cast<int32_t>(view.len));
    PyBuffer_Release(&view);
    return got < 0 ? nullptr : PyLong_FromLong(got);
}

PyObject *StreamWrapper_read(PyObject *self, PyObject *args)
{
    int32_t size;
    if (!parse_size(args, "read", &size) || is_closed(self))
        return nullptr;
    if (size < 0)
        return read_all_from_stream(self);
    ReadBuffer buffer(size);
    if (!buffer)
        return nullptr;
    const int32_t got = read_into(self, buffer.at(0), size);
    return got < 0 ? nullptr : buffer.finish(got);
}

PyObject *StreamWrapper_readall(PyObject *self, PyObject *)
{
    return is_closed(self) ? nullptr : read_all_from_stream(self);
}

PyObject *StreamWrapper_fileno(PyObject *, PyObject *) noexcept
{
    PyErr_SetString(PyExc_ValueError, "fileno method is not supported");
    return nullptr;
}

PyObject *StreamWrapper_isatty(PyObject *self, PyObject *) noexcept
{
    if (is_closed(self))
        return nullptr;
    Py_RETURN_FALSE;
}

// Disposes rather than closes, as a .NET `using` would; closed either way.
PyObject *StreamWrapper_exit(PyObject *self, PyObject *)
{
    const auto disposing = clr_call(object_call::Dispose, handle_of(self));
    as_stream(self)->closed = 1;
    if (disposing.failed)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *StreamWrapper_closed(PyObject *self, void *) noexcept
{
    return PyBool_FromLong(as_stream(self)->closed != 0);
}

// ---- Iteration -------------------------------------------------------------------------------

PyObject *StreamWrapper_iter(PyObject *self)
{
    if (is_closed(self) || not_seekable(self))
        return nullptr;
    Py_INCREF(self);
    return self;
}

// An empty line ends the iteration without an exception.
PyObject *StreamWrapper_iternext(PyObject *self)
{
    PyObject *line = read_line_from_stream(self, -1);
    if (line != nullptr && PyBytes_GET_SIZE(line) == 0)
        Py_CLEAR(line);
    return line;
}

using Casts = StreamWrapperCasts;

PyMethodDef StreamWrapper_methods[] = {
    {"close", StreamWrapper_close, METH_NOARGS, nullptr},
    {"flush", StreamWrapper_flush, METH_NOARGS, nullptr},
    {"readable", StreamWrapper_readable, METH_NOARGS, nullptr},
    {"seekable", StreamWrapper_seekable, METH_NOARGS, nullptr},
    {"writable", StreamWrapper_writable, METH_NOARGS, nullptr},
    {"tell", StreamWrapper_tell, METH_NOARGS, nullptr},
    {"seek", StreamWrapper_seek, METH_VARARGS, nullptr},
    {"truncate", StreamWrapper_truncate, METH_VARARGS, nullptr},
    {"write", StreamWrapper_write, METH_O, nullptr},
    {"writelines", StreamWrapper_writelines, METH_O, nullptr},
    {"readline", StreamWrapper_readline, METH_VARARGS, nullptr},
    {"readlines", StreamWrapper_readlines, METH_VARARGS, nullptr},
    {"readinto", StreamWrapper_readinto, METH_O, nullptr},
    {"read", StreamWrapper_read, METH_VARARGS, nullptr},
    {"readall", StreamWrapper_readall, METH_NOARGS, nullptr},
    {"fileno", StreamWrapper_fileno, METH_NOARGS, nullptr},
    {"isatty", StreamWrapper_isatty, METH_NOARGS, nullptr},
    {"get_type", wrapper_get_type, METH_NOARGS, nullptr},
    KALVERO_ENTER_METHOD,
    {"__exit__", StreamWrapper_exit, METH_VARARGS, nullptr},
    KALVERO_CAST_METHODS(Casts),
    {nullptr},
};

PyGetSetDef StreamWrapper_getset[] = {
    {"closed", StreamWrapper_closed, nullptr, nullptr, nullptr},
    {nullptr},
};

}  // namespace

PyTypeObject StreamWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._StreamWrapper",
    .tp_basicsize = sizeof(StreamWrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_iter = StreamWrapper_iter,
    .tp_iternext = StreamWrapper_iternext,
    .tp_methods = StreamWrapper_methods,
    .tp_getset = StreamWrapper_getset,
    .tp_init = wrapper_init_unavailable,
    .tp_new = Casts::tp_new,
};

}  // namespace kalvero
