#include "interop/string_view.hpp"

#include <cstdint>

namespace kalvero {

int get_string_view(PyObject *text, StringView *view) noexcept
{
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(text) < 0) {
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
#endif
    const int kind = PyUnicode_KIND(text);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    // The length crosses as int32: a longer str is refused, never cut.
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (length > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, "string of %zd characters is too long for .NET", length);
        return 0;
    }
    view->length = static_cast<int32_t>(length);
    view->char_width = kind;
    view->data = PyUnicode_DATA(text);
    return 1;
}

int convert_to_string_view(PyObject *object, void *view) noexcept
{
    auto *target = static_cast<StringView *>(view);
    if (object == Py_None) {
        target->length = -1;
        return 1;
    }
    if (PyUnicode_Check(object))
        return get_string_view(object, target);
    PyErr_Format(PyExc_TypeError, "can't build String from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

PyObject *decode_utf16(const clr_char16 *units, int32_t count) noexcept
{
    // The count and the pointer come from .NET: a negative count or a missing text is refused.
    if (count < 0) {
        PyErr_Format(PyExc_ValueError, "negative count of UTF-16 code units: %d", count);
        return nullptr;
    }
    if (units == nullptr && count > 0) {
        PyErr_Format(PyExc_ValueError, "no UTF-16 text given for %d code units", count);
        return nullptr;
    }
    if (count == 0)
        return PyUnicode_New(0, 0);
    int byte_order = -1;  // little-endian; a leading U+FEFF stays part of the text
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char *>(units), Py_ssize_t{count} * 2,
                                 "surrogatepass", &byte_order);
}

}  // namespace kalvero
