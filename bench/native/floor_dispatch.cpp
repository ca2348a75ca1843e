// The converters of the floors of `process` that the callee loops share.
#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

// Converts a Python argument into the record that a delegate takes: a str into a view of its
// characters, a binary file object into a tagged pointer. Both converters follow the `O&`
// protocol, returning 1, or 0 with an exception set, and both accept None. The records borrow from
// the object, so the caller must keep it alive until the delegate returns. The stream converter
// looks up the `io` classes on first use and keeps them.
int floor_string_view(PyObject *object, void *view) noexcept
{
    auto *target = static_cast<StringView *>(view);
    if (object == Py_None) {
        // -1 tells None from the empty string, whose length is 0; the other fields keep the
        // caller's values.
        target->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
#if PY_VERSION_HEX < 0x030C0000
    // Before Python 3.12 a str could still lack its final representation, which the kind and data
    // macros below rely on.
    if (PyUnicode_READY(object) < 0)
        return 0;
#endif
    const Py_ssize_t length = PyUnicode_GET_LENGTH(object);
    if (length > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "string too long for .NET");
        return 0;
    }
    target->length = static_cast<int32_t>(length);
    // Bytes per character, 1, 2 or 4: "é" has width 1, "€" width 2 and an emoji width 4, each with
    // length 1.
    target->char_width = PyUnicode_KIND(object);
    target->data = PyUnicode_DATA(object);
    return 1;
}

namespace {

// The file classes of `io`: the ABCs, and the built-in bases that every io class derives from, which
// answer without the ABC's instance check. Kept for the process.
struct FileClasses {
    PyObject *abcs = nullptr;  // (io.RawIOBase, io.BufferedIOBase)
    PyTypeObject *raw_base = nullptr;
    PyTypeObject *buffered_base = nullptr;
};

bool load_file_classes(FileClasses &classes) noexcept
{
    PyObject *io = PyImport_ImportModule("io");
    PyObject *builtin_io = io != nullptr ? PyImport_ImportModule("_io") : nullptr;
    PyObject *raw = io != nullptr ? PyObject_GetAttrString(io, "RawIOBase") : nullptr;
    PyObject *buffered = io != nullptr ? PyObject_GetAttrString(io, "BufferedIOBase") : nullptr;
    PyObject *raw_base = builtin_io != nullptr ? PyObject_GetAttrString(builtin_io, "_RawIOBase") : nullptr;
    PyObject *buffered_base = builtin_io != nullptr ? PyObject_GetAttrString(builtin_io, "_BufferedIOBase") : nullptr;
    const bool loaded = raw != nullptr && buffered != nullptr && raw_base != nullptr && buffered_base != nullptr &&
                        PyType_Check(raw_base) && PyType_Check(buffered_base);
    if (loaded) {
        // The tuple takes its own references to the ABCs, so `raw` and `buffered` are released
        // below on both paths, while the references to the bases move into `classes`.
        classes.abcs = PyTuple_Pack(2, raw, buffered);
        classes.raw_base = reinterpret_cast<PyTypeObject *>(raw_base);
        classes.buffered_base = reinterpret_cast<PyTypeObject *>(buffered_base);
    } else {
        Py_XDECREF(raw_base);
        Py_XDECREF(buffered_base);
        // Attributes that exist but aren't types fail without a Python error, so one is set here.
        if (PyErr_Occurred() == nullptr)
            PyErr_SetString(PyExc_ImportError, "io has no file classes");
    }
    Py_XDECREF(io);
    Py_XDECREF(builtin_io);
    Py_XDECREF(raw);
    Py_XDECREF(buffered);
    return loaded && classes.abcs != nullptr;
}

}  // namespace

int floor_stream(PyObject *object, void *stream) noexcept
{
    auto *target = static_cast<StreamArg *>(stream);
    if (object == Py_None) {
        target->kind = STREAM_ARG_HANDLE;
        target->value = 0;
        return 1;
    }
    static FileClasses classes;
    // `abcs` doubles as the loaded mark: it stays null after a failure, and the next call tries
    // again.
    if (classes.abcs == nullptr && !load_file_classes(classes))
        return 0;
    // BytesIO and FileIO pass here. A text file derives from neither base and ends in the
    // TypeError below.
    int is_file = PyObject_TypeCheck(object, classes.raw_base) || PyObject_TypeCheck(object, classes.buffered_base);
    if (is_file == 0)
        is_file = PyObject_IsInstance(object, classes.abcs);  // classes registered with an ABC only
    // The instance check can run Python code and raise; that exception is kept.
    if (is_file < 0)
        return 0;
    if (is_file == 0) {
        PyErr_Format(PyExc_TypeError, "can't build Stream from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    target->kind = STREAM_ARG_PYTHON_FILE;
    target->value = reinterpret_cast<uintptr_t>(object);
    return 1;
}

}  // namespace bench
