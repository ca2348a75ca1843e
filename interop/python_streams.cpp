// Python file objects as .NET streams. A file is lent to .NET for one call as the borrowed object
// of a StreamArg; .NET then works it through the thirteen services of group 8, each a call of one
// of the file's methods. Memory that .NET hands to write and readinto reaches io's own file types
// as a memoryview of a _ShlBufferView, usable only while that one service call runs; every other
// file gets a copy that Python owns, since its code can take a C-level export of the view that no
// withdrawal reaches.
//
// The services run Python code while a .NET call is in progress, so none of them is noexcept: a
// daemon thread ended at exit unwinds through them.
#include "interop/python_streams.hpp"

#include <structmember.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "interop/clr_call.hpp"
#include "interop/converters.hpp"
#include "interop/interned_names.hpp"
#include "interop/interop_readiness.hpp"
#include "interop/interop_tables.hpp"
#include "interop/interop_types.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/variants.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

// ---- _ShlBufferView --------------------------------------------------------------------------
//
// A file of io's own types is handed a memoryview of a _ShlBufferView, never the view itself, so
// that every memoryview made of the lent memory (slices, casts, memoryview(b)) shares one managed
// buffer. When the call ends that managed buffer is released even while such views survive:
// CPython then refuses every access through them, as it does after memoryview.release(). The
// _ShlBufferView exports its memory once in its life, to that managed buffer, so no second
// exporter escapes the release, not even one made of `b.obj` after `b` was released; withdrawn
// (data cleared), it exports nothing more.

struct ShlBufferViewObject {
    PyObject_HEAD
    void *data;
    int32_t length;
    int32_t readonly;
    bool exported;  // never reset: a released export does not make room for another
};

namespace {

int ShlBufferView_getbuffer(PyObject *self, Py_buffer *view, int flags) noexcept
{
    auto *lent = reinterpret_cast<ShlBufferViewObject *>(self);
    view->obj = nullptr;
    if (lent->data == nullptr) {
        PyErr_SetString(PyExc_BufferError, "the memory of this view was lent for one call only");
        return -1;
    }
    if (lent->exported) {
        PyErr_SetString(PyExc_BufferError, "the memory of this view is lent through one memoryview only");
        return -1;
    }
    if (PyBuffer_FillInfo(view, self, lent->data, lent->length, lent->readonly, flags) < 0)
        return -1;
    lent->exported = true;
    return 0;
}

PyBufferProcs shl_buffer_view_procs = {
    .bf_getbuffer = ShlBufferView_getbuffer,
};

// Reaches into the memoryview and its managed buffer as memoryobject.c does. Their layout and
// flags are the same in the headers of CPython 3.6 to 3.13; a later CPython is checked again
// before it is built for.
#if PY_VERSION_HEX >= 0x030E0000
#error "check the layout of PyMemoryViewObject and _PyManagedBufferObject for this CPython"
#endif

// Releases `memory` as memoryview.release() does, then its managed buffer under every other view
// of it, which CPython then refuses to read or write: true when such views survived or `memory`
// had exported a buffer.
bool release_every_view(PyObject *memory) noexcept
{
    auto *view = reinterpret_cast<PyMemoryViewObject *>(memory);
    _PyManagedBufferObject *managed = view->mbuf;
    if ((view->flags & _Py_MEMORYVIEW_RELEASED) == 0 && view->exports == 0) {
        view->flags |= _Py_MEMORYVIEW_RELEASED;
        --managed->exports;
    }
    const bool kept = managed->exports > 0;
    if ((managed->flags & _Py_MANAGED_BUFFER_RELEASED) == 0) {
        managed->flags |= _Py_MANAGED_BUFFER_RELEASED;
        PyObject_GC_UnTrack(managed);
        PyBuffer_Release(&managed->master);
    }
    return kept;
}

// The byte that a view of no bytes points at: a null data pointer means "withdrawn".
uint8_t no_bytes;

// Memory lent to a file for the duration of one service call, as a memoryview.
class LentView {
public:
    LentView(void *data, int32_t count, bool readonly) noexcept
    {
        auto *view = PyObject_New(ShlBufferViewObject, &ShlBufferViewType);
        if (view == nullptr)
            return;
        view->data = count > 0 ? data : &no_bytes;
        view->length = count;
        view->readonly = readonly ? 1 : 0;
        view->exported = false;
        view_ = PyRef::steal(reinterpret_cast<PyObject *>(view));
        memory_ = PyRef::steal(PyMemoryView_FromObject(view_.get()));
        // Out of the collector's reach while lent: a FileIO waits for the system without the
        // interpreter lock, and another thread's collection callbacks could find the view and take
        // an export of it that no withdrawal reaches. (Its managed buffer leads them only to the
        // _ShlBufferView, which exports nothing more.)
        if (memory_)
            PyObject_GC_UnTrack(memory_.get());
    }
    LentView(const LentView &) = delete;
    LentView &operator=(const LentView &) = delete;
    ~LentView() { withdraw(); }

    explicit operator bool() const noexcept { return static_cast<bool>(memory_); }

    // file.method(memoryview), the loan ended after it: the answer, or null with the error: the
    // call's own, else BufferError when the file kept a view of the memory.
    PyRef lend_to(PyObject *file, PyObject *method)
    {
        PyRef answer = PyRef::steal(PyObject_CallMethodObjArgs(file, method, memory_.get(), nullptr));
        if (!withdraw() || !answer)
            return answer;
        PyErr_SetString(PyExc_BufferError, "the file object kept a buffer of memory lent for one call");
        return PyRef();
    }

private:
    // Ends the loan: true when the file kept a view of the memory, which is unusable all the same.
    // On a thread that CPython ends at exit, which no longer holds the interpreter, the objects are
    // left alone as PyRef leaves them: the collector may be running on the thread that does. Both
    // references are given up here, where the interpreter is known to be held.
    bool withdraw() noexcept
    {
        if (!memory_ || !thread_holds_interpreter())
            return false;
        const bool kept = release_every_view(memory_.get());
        // A memoryview's deallocation takes it off the collector's list unconditionally.
        PyObject_GC_Track(memory_.get());
        Py_DECREF(memory_.release());
        auto *view = reinterpret_cast<ShlBufferViewObject *>(view_.release());
        view->data = nullptr;
        Py_DECREF(view);
        return kept;
    }

    PyRef view_;
    PyRef memory_;
};

}  // namespace

PyTypeObject ShlBufferViewType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._ShlBufferView",
    .tp_basicsize = sizeof(ShlBufferViewObject),
    .tp_as_buffer = &shl_buffer_view_procs,
    .tp_flags = Py_TPFLAGS_DEFAULT,
};

// ---- The stream argument ---------------------------------------------------------------------

namespace {

// A wrapper of a .NET object that KaApiStream takes: 1, 0, or -1 with the error.
int is_net_stream(clr_handle handle)
{
    if (StreamWrapper_check_ready())
        return -1;
    const HandleArg argument = {HANDLE_KIND_OBJECT, handle};
    const auto assignable = clr_call(KaApiStream_table.btp_IsAssignable, &argument);
    if (assignable.failed)
        return -1;
    return assignable.value != 0 ? 1 : 0;
}

int accept_stream(StreamArg *stream, int32_t kind, uintptr_t value) noexcept
{
    stream->kind = kind;
    stream->value = value;
    return 1;
}

// The Python file classes, tested in this order.
struct FileClass {
    const char *module;
    PyObject *InternedNames::*name;
};

constexpr FileClass kFileClasses[] = {
    {"io", &InternedNames::RawIOBase},
    {"io", &InternedNames::BufferedIOBase},
    {"kalvero.vestra", &InternedNames::BytesAsStream},
};

// The io module's concrete file types, as IoFileTypes holds them.
enum IoFileType { BYTES_IO, FILE_IO, BUFFERED_READER, BUFFERED_WRITER, BUFFERED_RANDOM, NOT_AN_IO_FILE };

struct IoFileTypes {
    PyObject *types[NOT_AN_IO_FILE];
    // Where the buffered types keep their raw file: the offset of their `raw` member, which no
    // instance dict overrides; 0 when it is not a plain object member.
    Py_ssize_t raw_offset;

    IoFileType kind_of(PyTypeObject *type) const noexcept
    {
        const auto found_at = std::find(std::begin(types), std::end(types), reinterpret_cast<PyObject *>(type));
        return static_cast<IoFileType>(found_at - std::begin(types));
    }
};

Py_ssize_t raw_member_offset(PyObject *const *types) noexcept
{
    const PyRef raw = PyRef::steal(PyUnicode_InternFromString("raw"));
    if (!raw) {
        PyErr_Clear();
        return 0;
    }
    Py_ssize_t offset = 0;
    for (const IoFileType buffered : {BUFFERED_READER, BUFFERED_WRITER, BUFFERED_RANDOM}) {
        PyObject *descriptor = _PyType_Lookup(reinterpret_cast<PyTypeObject *>(types[buffered]), raw.get());
        if (descriptor == nullptr || Py_TYPE(descriptor) != &PyMemberDescr_Type)
            return 0;
        const PyMemberDef *member = reinterpret_cast<PyMemberDescrObject *>(descriptor)->d_member;
        if (member->type != T_OBJECT || (offset != 0 && member->offset != offset))
            return 0;
        offset = member->offset;
    }
    return offset;
}

// Found once and kept for the process; the interpreter lock guards the statics. Null when io
// cannot give them (the error cleared).
IoFileTypes io_types;
bool io_types_found = false;

const IoFileTypes *find_io_file_types()
{
    static constexpr const char *kNames[] = {"BytesIO", "FileIO", "BufferedReader", "BufferedWriter", "BufferedRandom"};
    static_assert(std::size(kNames) == NOT_AN_IO_FILE);
    PyObject *made[std::size(kNames)] = {};
    bool complete = true;
    for (std::size_t i = 0; i < std::size(kNames) && complete; ++i) {
        const PyRef name = PyRef::steal(PyUnicode_InternFromString(kNames[i]));
        made[i] = name ? standard_class("io", name.get()) : nullptr;
        complete = made[i] != nullptr && PyType_Check(made[i]);
    }
    if (!complete) {
        for (PyObject *type_object : made)
            Py_XDECREF(type_object);
        PyErr_Clear();
        return nullptr;
    }
    // The look-up may have let another thread in that did the same.
    if (io_types_found) {
        for (PyObject *type_object : made)
            Py_DECREF(type_object);
    } else {
        std::copy(std::begin(made), std::end(made), std::begin(io_types.types));
        io_types.raw_offset = raw_member_offset(io_types.types);
        io_types_found = true;
    }
    return &io_types;
}

const IoFileTypes *io_file_types()
{
    return io_types_found ? &io_types : find_io_file_types();
}

// Which of io's concrete file types `type` is exactly. io registers each with its abstract classes
// when it is imported, and no class can be unregistered, so an object of exactly one of them passes
// the instance tests: it skips the abstract classes' machinery, which runs Python code for every
// test.
IoFileType io_file_type(PyTypeObject *type)
{
    const IoFileTypes *io = io_file_types();
    return io != nullptr ? io->kind_of(type) : NOT_AN_IO_FILE;
}

// 1 when the object is a file of one of the classes, 0 when not, -1 with the error pending.
int is_python_file(PyObject *object)
{
    if (io_file_type(Py_TYPE(object)) != NOT_AN_IO_FILE)
        return 1;
    for (const FileClass &file_class : kFileClasses) {
        const int is_file = is_instance_of_class(object, file_class.module, interned.*file_class.name);
        if (is_file != 0)
            return is_file;
    }
    return 0;
}

int convert_object_to_stream(PyObject *object, StreamArg *stream)
{
    if (object == Py_None)
        return accept_stream(stream, STREAM_ARG_HANDLE, 0);
    if (Py_TYPE(object) == &StreamWrapperType)
        return accept_stream(stream, STREAM_ARG_HANDLE, handle_of(object));
    clr_handle handle = 0;
    if (convert_to_object_handle(object, &handle)) {
        const int net_stream = is_net_stream(handle);
        if (net_stream < 0)
            return 0;
        if (net_stream > 0)
            return accept_stream(stream, STREAM_ARG_HANDLE, handle);
    } else {
        const int is_file = is_python_file(object);
        if (is_file < 0)
            return 0;
        if (is_file > 0)
            return accept_stream(stream, STREAM_ARG_PYTHON_FILE, reinterpret_cast<uintptr_t>(object));
    }
    PyErr_Format(PyExc_TypeError, "can't build Stream from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

}  // namespace

// Not noexcept: the instance tests may run Python code and the stream test calls .NET.
int convert_to_stream(PyObject *object, void *stream)
{
    return convert_object_to_stream(object, static_cast<StreamArg *>(stream));
}

int python_file_class_test(PyObject *object)
{
    const int is_file = is_python_file(object);
    if (is_file < 0)
        PyErr_Clear();
    return is_file;
}

// ---- Reading the file's answers --------------------------------------------------------------

namespace {

// 1 or 0 for exactly True or False; else TypeError "can't build bool from '%s'" and -1.
int exact_truth(PyObject *answer) noexcept
{
    if (PyBool_Check(answer))
        return answer == Py_True ? 1 : 0;
    PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(answer)->tp_name);
    return -1;
}

PyObject *call_method(PyObject *file, PyObject *name)
{
    return PyObject_CallMethodObjArgs(file, name, nullptr);
}

// The count, which must lie in 0..limit; else -1 with the error pending.
int32_t count_in_range(int32_t count, PyObject *method, int32_t limit) noexcept
{
    if (count >= 0 && count <= limit)
        return count;
    PyErr_Format(PyExc_OSError, "%U() returned invalid length %d (should have been between 0 and %d)", method, count,
                 limit);
    return -1;
}

// A count the file answered for `asked` bytes: 0 for None, else the integer, which must lie in
// 0..asked. -1 with the error pending.
int32_t transferred_count(PyObject *answer, PyObject *method, int32_t asked) noexcept
{
    if (answer == Py_None)
        return 0;
    int32_t count = 0;
    if (!convert_to_int32(answer, &count))
        return -1;
    return count_in_range(count, method, asked);
}

// A position the file answered: a non-negative int64, or -1 with the error pending.
int64_t answered_position(PyObject *answer, PyObject *method) noexcept
{
    int64_t position = 0;
    if (!convert_to_int64(answer, &position))
        return -1;
    if (position < 0) {
        PyErr_Format(PyExc_OSError, "%U() returned an invalid position %lld", method,
                     static_cast<long long>(position));
        return -1;
    }
    return position;
}

PyObject *new_int64(int64_t value) noexcept
{
    return PyLong_FromLongLong(value);
}

// The version of a dict: CPython gives each dict one that no other dict has, and a new one at
// every change. Deprecated from 3.12 for other uses, and kept up by every CPython built for.
uint64_t version_of(PyObject *dict) noexcept
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return reinterpret_cast<PyDictObject *>(dict)->ma_version_tag;
#pragma GCC diagnostic pop
}

// The instance dict found last to name nothing of its object's type, as it was then: a file's
// dict (FileIO's holds its `name`) is checked again only once it changed. The interpreter lock
// guards it.
struct CheckedDict {
    PyTypeObject *type;
    PyObject *dict;
    uint64_t version;
};
CheckedDict last_checked_dict;

// Whether an instance dict of `type` is an exact dict whose keys are exact str, so that looking it
// up runs no Python code, naming nothing the type has: no method is replaced, neither the one called
// nor one that io's code calls in turn (FileIO keeps its `name` there, which its type has not). Out
// of line, so that the checks that come first in every lending stay cheap.
[[gnu::noinline]] bool keys_name_nothing_of(PyTypeObject *type, PyObject *dict) noexcept
{
    if (!PyDict_CheckExact(dict))
        return false;
    if (PyDict_GET_SIZE(dict) == 0)
        return true;
    const CheckedDict now = {type, dict, version_of(dict)};
    const CheckedDict &last = last_checked_dict;
    if (now.type == last.type && now.dict == last.dict && now.version == last.version)
        return true;
    Py_ssize_t position = 0;
    PyObject *key, *value;
    for (Py_ssize_t left = PyDict_GET_SIZE(dict); left > 0 && PyDict_Next(dict, &position, &key, &value); --left) {
        if (!PyUnicode_CheckExact(key) || _PyType_Lookup(type, key) != nullptr)
            return false;
    }
    last_checked_dict = now;
    return true;
}

// Whether the object's instance dict, if it has one, leaves every attribute to its type.
bool defers_to_its_type(PyObject *object) noexcept
{
    const Py_ssize_t offset = Py_TYPE(object)->tp_dictoffset;
    if (offset <= 0)
        return offset == 0;
    PyObject *dict = *reinterpret_cast<PyObject **>(reinterpret_cast<char *>(object) + offset);
    return dict == nullptr || keys_name_nothing_of(Py_TYPE(object), dict);
}

// Whether what the file's write and readinto are lent stays with io's own code, which keeps no
// export past the call: an exact BytesIO or FileIO, or an exact buffered file over an exact FileIO
// (a buffered file hands large transfers to its raw file's methods as they are).
bool lends_without_copy(PyObject *file)
{
    const IoFileTypes *io = io_file_types();
    if (io == nullptr)
        return false;
    switch (io->kind_of(Py_TYPE(file))) {
    case BYTES_IO:
    case FILE_IO:
        return defers_to_its_type(file);
    case BUFFERED_READER:
    case BUFFERED_WRITER:
    case BUFFERED_RANDOM:
        break;
    case NOT_AN_IO_FILE:
        return false;
    }
    if (io->raw_offset == 0 || !defers_to_its_type(file))
        return false;
    PyObject *raw = *reinterpret_cast<PyObject **>(reinterpret_cast<char *>(file) + io->raw_offset);
    return raw != nullptr && Py_TYPE(raw) == reinterpret_cast<PyTypeObject *>(io->types[FILE_IO]) &&
           defers_to_its_type(raw);
}

// What the file answered to write(b) or readinto(b).
struct Transfer {
    int32_t count;  // -1 with the error pending
    bool none;      // the answer was None
};

constexpr Transfer kTransferFailed = {.count = -1, .none = false};

PyRef lend_directly(PyObject *file, PyObject *method, void *data, int32_t count, bool readonly)
{
    LentView view(data, count, readonly);
    return view ? view.lend_to(file, method) : PyRef();
}

// The file gets a copy to keep, `*copy`: bytes for write, for readinto a bytearray of .NET's bytes.
PyRef lend_a_copy(PyObject *file, PyObject *method, void *data, int32_t count, bool readonly, PyRef *copy)
{
    const auto *bytes = static_cast<const char *>(data);
    *copy = PyRef::steal(readonly ? PyBytes_FromStringAndSize(bytes, count) : PyByteArray_FromStringAndSize(bytes, count));
    const PyRef memory = PyRef::steal(*copy ? PyMemoryView_FromObject(copy->get()) : nullptr);
    return PyRef::steal(memory ? PyObject_CallMethodObjArgs(file, method, memory.get(), nullptr) : nullptr);
}

// The first `count` bytes that readinto put in the bytearray, copied to data: the count, or -1 with
// the error pending when the bytearray holds fewer (the file can reach it as b.obj, release b and
// resize it).
int32_t copy_back(PyObject *bytearray, PyObject *method, void *data, int32_t count, int32_t asked) noexcept
{
    const auto held = static_cast<int32_t>(std::min<Py_ssize_t>(PyByteArray_GET_SIZE(bytearray), asked));
    if (count_in_range(count, method, held) < 0)
        return -1;
    std::memcpy(data, PyByteArray_AS_STRING(bytearray), static_cast<std::size_t>(count));
    return count;
}

// file.method(b), b a memoryview over count bytes at data, read-only for write.
Transfer lend_to_file(PyObject *file, PyObject *method, void *data, int32_t count, bool readonly)
{
    if (count < 0 || (data == nullptr && count > 0)) {
        PyErr_Format(PyExc_ValueError, "%U() was asked for %d bytes at %p", method, count, data);
        return kTransferFailed;
    }
    PyRef copy;
    const PyRef answer = lends_without_copy(file) ? lend_directly(file, method, data, count, readonly)
                                                  : lend_a_copy(file, method, data, count, readonly, &copy);
    if (!answer)
        return kTransferFailed;
    Transfer transfer = {.count = transferred_count(answer.get(), method, count), .none = answer.get() == Py_None};
    if (copy && !readonly && transfer.count > 0)
        transfer.count = copy_back(copy.get(), method, data, transfer.count, count);
    return transfer;
}

}  // namespace

int is_python_stream_closed(PyObject *file)
{
    PyRef closed = PyRef::steal(PyObject_GetAttr(file, interned.closed));
    const int truth = closed ? exact_truth(closed.get()) : -1;
    if (truth >= 0)
        return truth;
    raise_chained(PyExc_TypeError, "An error occurred while checking if the stream is closed");
    return -1;
}

// ---- The services ----------------------------------------------------------------------------

namespace {

int32_t pystream_write(PyObject *file, const uint8_t *data, int32_t count)
{
    // The view is read-only: the const is kept by the buffer protocol, not by the type.
    return lend_to_file(file, interned.write, const_cast<uint8_t *>(data), count, true).count;
}

int32_t pystream_write_byte(PyObject *file, int32_t value, int32_t)
{
    uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    return lend_to_file(file, interned.write, &byte, 1, true).count;
}

int32_t pystream_readinto(PyObject *file, uint8_t *data, int32_t count)
{
    return lend_to_file(file, interned.readinto, data, count, false).count;
}

int32_t pystream_read_byte(PyObject *file)
{
    uint8_t byte = 0;
    const Transfer transfer = lend_to_file(file, interned.readinto, &byte, 1, false);
    if (transfer.count < 0)
        return PYSTREAM_READ_BYTE_FAILED;
    if (transfer.none) {
        PyErr_SetString(PyExc_OSError, "no bytes are available for reading");
        return PYSTREAM_READ_BYTE_FAILED;
    }
    return transfer.count == 0 ? int32_t{PYSTREAM_END_OF_STREAM} : int32_t{byte};
}

int64_t pystream_seek(PyObject *file, int64_t offset, int32_t origin)
{
    PyRef where = PyRef::steal(new_int64(offset));
    PyRef from = PyRef::steal(PyLong_FromLong(origin));
    if (!where || !from)
        return -1;
    PyRef answer = PyRef::steal(PyObject_CallMethodObjArgs(file, interned.seek, where.get(), from.get(), nullptr));
    return answer ? answered_position(answer.get(), interned.seek) : -1;
}

int32_t pystream_set_length(PyObject *file, int64_t length)
{
    PyRef size = PyRef::steal(new_int64(length));
    if (!size)
        return PY_STATUS_FAILED;
    PyRef truncated = PyRef::steal(PyObject_CallMethodObjArgs(file, interned.truncate, size.get(), nullptr));
    if (!truncated)
        return PY_STATUS_FAILED;
    // Only a position beyond the new end moves, as .NET moves it; failures of that are not the
    // caller's concern.
    PyRef told = PyRef::steal(call_method(file, interned.tell));
    int64_t position = -1;
    if (!told || !convert_to_int64(told.get(), &position)) {
        PyErr_Clear();
        return PY_STATUS_OK;
    }
    if (position >= 0 && length >= 0 && position > length) {
        PyRef start = PyRef::steal(PyLong_FromLong(0));
        PyRef moved = PyRef::steal(
            start ? PyObject_CallMethodObjArgs(file, interned.seek, size.get(), start.get(), nullptr) : nullptr);
        if (!moved)
            PyErr_Clear();
    }
    return PY_STATUS_OK;
}

int32_t pystream_flush(PyObject *file)
{
    PyRef answer = PyRef::steal(call_method(file, interned.flush));
    return answer ? PY_STATUS_OK : PY_STATUS_FAILED;
}

void pystream_close(PyObject *file)
{
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyRef answer = PyRef::steal(call_method(file, interned.close));
    if (!answer)
        PyErr_WriteUnraisable(file);
    PyErr_Restore(type, value, traceback);
}

// readable, writable or seekable: 1, 0 (also for a closed file), or -1.
int32_t ask_ability(PyObject *file, PyObject *method)
{
    const int closed = is_python_stream_closed(file);
    if (closed != 0)
        return closed > 0 ? 0 : -1;
    PyRef answer = PyRef::steal(call_method(file, method));
    return answer ? exact_truth(answer.get()) : -1;
}

int32_t pystream_can_read(PyObject *file)
{
    return ask_ability(file, interned.readable);
}

int32_t pystream_can_write(PyObject *file)
{
    return ask_ability(file, interned.writable);
}

int32_t pystream_can_seek(PyObject *file)
{
    return ask_ability(file, interned.seekable);
}

int64_t pystream_position(PyObject *file)
{
    PyRef answer = PyRef::steal(call_method(file, interned.tell));
    return answer ? answered_position(answer.get(), interned.tell) : -1;
}

// The seek that pystream_length makes: the answer, a new reference, or null.
PyObject *seek_to(PyObject *file, PyObject *offset, long origin)
{
    PyRef from = PyRef::steal(PyLong_FromLong(origin));
    return from ? PyObject_CallMethodObjArgs(file, interned.seek, offset, from.get(), nullptr) : nullptr;
}

// The end of a seekable file, the position put back; -1 with the error pending.
int64_t measure_length(PyObject *file)
{
    PyRef zero = PyRef::steal(PyLong_FromLong(0));
    if (!zero)
        return -1;
    PyRef position = PyRef::steal(seek_to(file, zero.get(), 1));
    if (!position)
        return -1;
    PyRef end = PyRef::steal(seek_to(file, zero.get(), 2));
    if (!end)
        return -1;
    PyRef back = PyRef::steal(PyObject_CallMethodObjArgs(file, interned.seek, position.get(), nullptr));
    if (!back)
        return -1;
    return answered_position(end.get(), interned.seek);
}

int64_t pystream_length(PyObject *file)
{
    const int closed = is_python_stream_closed(file);
    if (closed != 0)
        return closed > 0 ? int64_t{PYSTREAM_LENGTH_CLOSED} : int64_t{PYSTREAM_LENGTH_FAILED};
    PyRef seekable = PyRef::steal(call_method(file, interned.seekable));
    const int can_seek = seekable ? exact_truth(seekable.get()) : -1;
    if (can_seek == 0)
        return PYSTREAM_LENGTH_NOT_SEEKABLE;
    const int64_t length = can_seek > 0 ? measure_length(file) : -1;
    if (length >= 0)
        return length;
    raise_chained(PyExc_TypeError, "While calculating the length of the stream, an error occurred.");
    return PYSTREAM_LENGTH_FAILED;
}

// The file is lent borrowed, perhaps out of a container that Python code can empty while the
// service still has methods of it to call: each service holds it for its whole run. Not a PyRef,
// whose release asks whether the thread holds the interpreter: the hold costs two refcount
// operations, and a forced unwind at exit skips the release as it must.
template <auto Service>
struct HoldingTheFile;

template <class Result, class... Args, Result (*Service)(PyObject *, Args...)>
struct HoldingTheFile<Service> {
    static Result KALVERO_CLR_CALL run(py_object file, Args... args)
    {
        Py_XINCREF(file);
        if constexpr (std::is_void_v<Result>) {
            Service(file, args...);
            Py_XDECREF(file);
        } else {
            const Result result = Service(file, args...);
            Py_XDECREF(file);
            return result;
        }
    }
};

template <auto Service>
constexpr auto holding_the_file = &HoldingTheFile<Service>::run;

constexpr PyStreamServices kPythonStreamServices = {
    .pystream_write = holding_the_file<pystream_write>,
    .pystream_write_byte = holding_the_file<pystream_write_byte>,
    .pystream_readinto = holding_the_file<pystream_readinto>,
    .pystream_read_byte = holding_the_file<pystream_read_byte>,
    .pystream_seek = holding_the_file<pystream_seek>,
    .pystream_set_length = holding_the_file<pystream_set_length>,
    .pystream_flush = holding_the_file<pystream_flush>,
    .pystream_close = holding_the_file<pystream_close>,
    .pystream_can_read = holding_the_file<pystream_can_read>,
    .pystream_can_write = holding_the_file<pystream_can_write>,
    .pystream_can_seek = holding_the_file<pystream_can_seek>,
    .pystream_position = holding_the_file<pystream_position>,
    .pystream_length = holding_the_file<pystream_length>,
};

}  // namespace

const PyStreamServices *python_stream_services() noexcept
{
    return &kPythonStreamServices;
}

}  // namespace kalvero
