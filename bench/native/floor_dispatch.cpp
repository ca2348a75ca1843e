// Floors of `process`: one argument parse of the overload that matches, then its delegate.
#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

int floor_string_view(PyObject *object, void *view) noexcept
{
    auto *target = static_cast<StringView *>(view);
    if (object == Py_None) {
        target->length = -1;
        return 1;
    }
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(object) < 0)
        return 0;
#endif
    const Py_ssize_t length = PyUnicode_GET_LENGTH(object);
    if (length > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "string too long for .NET");
        return 0;
    }
    target->length = static_cast<int32_t>(length);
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
        classes.abcs = PyTuple_Pack(2, raw, buffered);
        classes.raw_base = reinterpret_cast<PyTypeObject *>(raw_base);
        classes.buffered_base = reinterpret_cast<PyTypeObject *>(buffered_base);
    } else {
        Py_XDECREF(raw_base);
        Py_XDECREF(buffered_base);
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
    if (classes.abcs == nullptr && !load_file_classes(classes))
        return 0;
    int is_file = PyObject_TypeCheck(object, classes.raw_base) || PyObject_TypeCheck(object, classes.buffered_base);
    if (is_file == 0)
        is_file = PyObject_IsInstance(object, classes.abcs);  // classes registered with an ABC only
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

namespace {

PyTypeObject *extraction_mode_type = nullptr;

int extraction_mode(PyObject *object, void *value) noexcept
{
    if (Py_TYPE(object) != extraction_mode_type) {
        PyErr_Format(PyExc_TypeError, "can't build TextExtractionMode from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<int32_t *>(value) = static_cast<int32_t>(PyLong_AsLong(object));
    return 1;
}

template <PyTypeObject *Type>
int options_handle(PyObject *object, void *handle) noexcept
{
    if (object == Py_None) {
        *static_cast<clr_handle *>(handle) = 0;
        return 1;
    }
    if (!PyObject_TypeCheck(object, Type)) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", Type->tp_name, Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<clr_handle *>(handle) = handle_of(object);
    return 1;
}

PyObject *finish() noexcept
{
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    Py_RETURN_NONE;
}

// The parser reads the keyword lists only; its older declarations lack the const.
char *names_keywords[] = {const_cast<char *>("input_file_name"), const_cast<char *>("output_file_name"), nullptr};
char *names_options_keywords[] = {const_cast<char *>("input_file_name"), const_cast<char *>("output_file_name"),
                                  const_cast<char *>("options"), nullptr};
char *text_name_keywords[] = {const_cast<char *>("input_file_name"), const_cast<char *>("text_extraction_mode"),
                              nullptr};
char *streams_options_keywords[] = {const_cast<char *>("input_stream"), const_cast<char *>("output_stream"),
                                    const_cast<char *>("options"), nullptr};

}  // namespace

bool floor_set_extraction_modes(PyObject *enumeration) noexcept
{
    if (!PyType_Check(enumeration)) {
        PyErr_SetString(PyExc_TypeError, "an enumeration type expected");
        return false;
    }
    Py_INCREF(enumeration);  // kept for the process
    extraction_mode_type = reinterpret_cast<PyTypeObject *>(enumeration);
    return true;
}

int floor_pdf_options(PyObject *object, void *handle) noexcept
{
    return options_handle<&floor_pdf_options_type>(object, handle);
}

int floor_image_options(PyObject *object, void *handle) noexcept
{
    return options_handle<&floor_image_options_type>(object, handle);
}

PyObject *floor_process_pdf_names(PyObject *, PyObject *args, PyObject *kwargs) noexcept
{
    StringView input = {-1, 0, nullptr}, output = {-1, 0, nullptr};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O&", names_keywords, floor_string_view, &input,
                                     floor_string_view, &output))
        return nullptr;
    delegates.pdf_names(&input, &output);
    return finish();
}

PyObject *floor_process_pdf_names_options(PyObject *, PyObject *args, PyObject *kwargs) noexcept
{
    StringView input = {-1, 0, nullptr}, output = {-1, 0, nullptr};
    clr_handle options = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O&O&", names_options_keywords, floor_string_view, &input,
                                     floor_string_view, &output, floor_pdf_options, &options))
        return nullptr;
    delegates.pdf_names_options(&input, &output, options);
    return finish();
}

PyObject *floor_process_pdf_streams_options(PyObject *, PyObject *args, PyObject *kwargs) noexcept
{
    StreamArg input = {STREAM_ARG_HANDLE, 0}, output = {STREAM_ARG_HANDLE, 0};
    clr_handle options = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O&O&", streams_options_keywords, floor_stream, &input,
                                     floor_stream, &output, floor_pdf_options, &options))
        return nullptr;
    delegates.pdf_streams_options(&input, &output, options);
    return finish();
}

PyObject *floor_process_jpeg_names_options(PyObject *, PyObject *args, PyObject *kwargs) noexcept
{
    StringView input = {-1, 0, nullptr}, output = {-1, 0, nullptr};
    clr_handle options = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O&O&", names_options_keywords, floor_string_view, &input,
                                     floor_string_view, &output, floor_image_options, &options))
        return nullptr;
    delegates.jpeg_names_options(&input, &output, options);
    return finish();
}

PyObject *floor_process_text_name(PyObject *, PyObject *args, PyObject *kwargs) noexcept
{
    StringView input = {-1, 0, nullptr};
    int32_t mode = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O&O&", text_name_keywords, floor_string_view, &input,
                                     extraction_mode, &mode))
        return nullptr;
    const clr_handle slide_texts = delegates.extract_from_name(&input, mode);
    if (slide_texts != 0)
        delegates.free_instance(slide_texts);
    return finish();
}

}  // namespace bench
