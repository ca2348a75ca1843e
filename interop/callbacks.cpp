#include "interop/callbacks.hpp"

#include <Python.h>

#include <new>

#include "interop/filled_slots.hpp"
#include "interop/interned_names.hpp"
#include "interop/native_string.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/string_view.hpp"

namespace kalvero {

namespace {

// The formatted traceback of an exception, as traceback.format_exception gives it. 1, or 0.
int format_exception_text(PyObject *type, PyObject *value, PyObject *traceback, PyObject **text)
{
    PyRef module = PyRef::steal(PyImport_ImportModule("traceback"));
    if (!module) {
        if (PyErr_Occurred() == nullptr)
            raise_import_error("Unable to import the specified module %s. The module not found or errors "
                               "occurred while initializing it.",
                               "traceback");
        return 0;
    }
    PyObject *name = traceback != nullptr ? interned.format_exception : interned.format_exception_only;
    PyRef format = PyRef::steal(PyObject_GetAttr(module.get(), name));
    if (!format || !PyCallable_Check(format.get()))
        return 0;
    PyRef lines = PyRef::steal(traceback != nullptr
                                   ? PyObject_CallFunctionObjArgs(format.get(), type, value, traceback, nullptr)
                                   : PyObject_CallFunctionObjArgs(format.get(), type, value, nullptr));
    if (!lines)
        return 0;
    *text = PyUnicode_Join(interned.empty, lines.get());
    return *text != nullptr;
}

// "name: value\ntraceback", from the parts that can be had. 1, or 0.
int format_exception_fallback(PyObject *type, PyObject *value, PyObject *traceback, PyObject **text)
{
    PyRef name = PyRef::steal(PyObject_GetAttr(type, interned.__qualname__));
    if (!name || !PyUnicode_Check(name.get())) {
        PyErr_Clear();
        name = PyRef::steal(PyObject_Str(type));
        if (!name)
            return 0;
    }
    if (value == nullptr) {
        *text = PyUnicode_FromFormat("%U:", name.get());
        return *text != nullptr;
    }
    PyRef value_text = PyRef::steal(PyObject_Str(value));
    if (!value_text)
        return 0;
    PyRef traceback_text;
    if (traceback != nullptr) {
        traceback_text = PyRef::steal(PyObject_Str(traceback));
        if (!traceback_text)
            PyErr_Clear();
    }
    if (traceback_text && PyUnicode_GET_LENGTH(traceback_text.get()) > 0)
        *text = PyUnicode_FromFormat("%U: %U\n%U", name.get(), value_text.get(), traceback_text.get());
    else
        *text = PyUnicode_FromFormat("%U: %U", name.get(), value_text.get());
    return *text != nullptr;
}

py_object KALVERO_CLR_CALL get_none() noexcept
{
    return Py_None;
}

void KALVERO_CLR_CALL incref_object(py_object object) noexcept
{
    Py_XINCREF(object);
}

void KALVERO_CLR_CALL decref_object(py_object object)
{
    if (object == nullptr)
        return;
    if (PyList_CheckExact(object))
        forget_unfilled_list(object);
    Py_DECREF(object);
}

constexpr PyObjApiCallbacks kPyObjApiCallbacks = {get_none, incref_object, decref_object};

}  // namespace

namespace {

// A part of a proxy error's text: a str by its own characters (a subclass's __str__ is not asked),
// anything else by str(). A new reference, or null with the error pending.
PyObject *proxy_error_part(PyObject *part)
{
    if (part == nullptr)
        part = interned.unknown;
    return PyUnicode_Check(part) ? PyUnicode_FromObject(part) : PyObject_Str(part);
}

}  // namespace

void KALVERO_CLR_CALL raise_proxy_error(py_object first, py_object second)
{
    const PyRef type_name = PyRef::steal(first), message = PyRef::steal(second);
    const PyRef type_text = PyRef::steal(proxy_error_part(first));
    const PyRef message_text = PyRef::steal(type_text ? proxy_error_part(second) : nullptr);
    if (message_text)
        PyErr_Format(PyExc_RuntimeError, "Proxy error(%U): %U", type_text.get(), message_text.get());
}

int32_t KALVERO_CLR_CALL catch_and_clear_error(py_object *text, StringView *view)
{
    if (PyErr_Occurred() == nullptr)
        return -1;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);

    PyObject *made = nullptr;
    PyObject *aside_type = nullptr, *aside_value = nullptr, *aside_traceback = nullptr;
    int have_text = 0;
    if (value != nullptr) {
        have_text = format_exception_text(type, value, traceback, &made);
        if (!have_text) {
            PyErr_Fetch(&aside_type, &aside_value, &aside_traceback);
            have_text = format_exception_fallback(type, value, traceback, &made);
        }
    } else {
        have_text = format_exception_fallback(type, value, traceback, &made);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);

    bool delivered = false;
    if (have_text) {
        if (get_string_view(made, view)) {
            *text = made;
            delivered = true;
        } else {
            Py_DECREF(made);
        }
    }
    if (aside_type != nullptr) {
        if (PyErr_Occurred() != nullptr) {
            Py_XDECREF(aside_type);
            Py_XDECREF(aside_value);
            Py_XDECREF(aside_traceback);
        } else {
            PyErr_Restore(aside_type, aside_value, aside_traceback);
        }
    }
    if (PyErr_Occurred() != nullptr)
        PyErr_WriteUnraisable(interned.FormatCallbackException);
    return delivered ? 0 : -1;
}

NativeU16String *KALVERO_CLR_CALL build_u16_string(const clr_char16 *units, int32_t count) noexcept
{
    if (count < 0 || (units == nullptr && count > 0))
        return nullptr;
    try {
        return new NativeU16String{std::u16string(units, units + count)};
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

py_object KALVERO_CLR_CALL build_py_str(const clr_char16 *units, int32_t count) noexcept
{
    return decode_utf16(units, count);
}

py_object KALVERO_CLR_CALL build_py_str_unraisable(const clr_char16 *units, int32_t count) noexcept
{
    PyObject *text = decode_utf16(units, count);
    if (text == nullptr)
        PyErr_WriteUnraisable(interned.FormatCallbackException);
    return text;
}

py_object KALVERO_CLR_CALL build_py_bytearray(const uint8_t *bytes, int32_t count) noexcept
{
    // A null source would leave the new bytearray's contents unset.
    if (bytes == nullptr && count > 0) {
        PyErr_Format(PyExc_ValueError, "no bytes given for a bytearray of %d bytes", count);
        return nullptr;
    }
    return PyByteArray_FromStringAndSize(reinterpret_cast<const char *>(bytes), count);
}

const PyObjApiCallbacks *py_obj_api_callbacks() noexcept
{
    return &kPyObjApiCallbacks;
}

}  // namespace kalvero
