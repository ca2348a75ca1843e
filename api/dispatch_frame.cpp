#include "api/dispatch_frame.hpp"

#include <climits>
#include <cstring>

#include "interop/filled_slots.hpp"
#include "interop/interop_types.hpp"
#include "interop/pyref.hpp"

namespace kalvero {

Fit stream_fits(PyObject *object)
{
    if (object == Py_None || Py_TYPE(object) == &StreamWrapperType)
        return Fit::accepted;
    clr_handle handle = 0;
    if (convert_to_object_handle(object, &handle))
        return Fit::unknown;  // only .NET knows whether it is a stream
    switch (python_file_class_test(object)) {
    case 1:
        return Fit::accepted;
    case 0:
        return Fit::refused;
    default:
        return Fit::unknown;
    }
}

Fit string_view_fits(PyObject *object) noexcept
{
    if (object == Py_None)
        return Fit::accepted;
    if (!PyUnicode_Check(object))
        return Fit::refused;
    // A str of the old form is made ready by the converter, which may fail.
    if (!PyUnicode_IS_READY(object))
        return Fit::unknown;
    return PyUnicode_GET_LENGTH(object) > INT32_MAX ? Fit::refused : Fit::accepted;
}

bool keyword_names(PyObject *key, const char *keyword) noexcept
{
    if (!PyUnicode_IS_READY(key) || !PyUnicode_IS_ASCII(key))
        return false;
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(key));
    return std::strlen(keyword) == length && std::memcmp(PyUnicode_DATA(key), keyword, length) == 0;
}

Fit place_arguments(const char *const *keywords, std::size_t count, PyObject *args, PyObject *kwargs,
                    PyObject **slots, KeptArguments &kept) noexcept
{
    // Every argument is required and none may come twice: positions and keywords add up exactly.
    const auto given = static_cast<std::size_t>(PyTuple_GET_SIZE(args));
    const auto named = kwargs != nullptr ? static_cast<std::size_t>(PyDict_GET_SIZE(kwargs)) : 0;
    if (given + named != count)
        return Fit::refused;
    for (std::size_t i = 0; i < given; ++i)
        slots[i] = PyTuple_GET_ITEM(args, static_cast<Py_ssize_t>(i));
    if (named == 0)
        return Fit::accepted;
    Py_ssize_t position = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
        if (!PyUnicode_CheckExact(key))
            return Fit::unknown;
        std::size_t i = 0;
        while (i < count && !keyword_names(key, keywords[i]))
            ++i;
        // Unknown, or also given by position: the parser refuses both. Keys are distinct, so the
        // named arguments fill the places after the positional ones, each once.
        if (i < given || i == count)
            return Fit::refused;
        slots[i] = value;
        kept.keep(value);
    }
    return Fit::accepted;
}

void KeptArguments::release()
{
    // Not on a thread that CPython is ending at exit: what it held must be left alone.
    if (thread_holds_interpreter())
        for (std::size_t i = 0; i < count_; ++i)
            Py_DECREF(objects_[i]);
    count_ = 0;
}

void RefusedTry::fetch() noexcept
{
    clear();
    PyErr_Fetch(&type_, &value_, &traceback_);
    // Before 3.12 a fetched value may still be a bare message or argument tuple: normalised, its
    // text is the exception's own, and it can be raised again unchanged.
    PyErr_NormalizeException(&type_, &value_, &traceback_);
    if (traceback_ != nullptr && value_ != nullptr)
        PyException_SetTraceback(value_, traceback_);
}

void RefusedTry::restore() noexcept
{
    PyErr_Restore(type_, value_, traceback_);
    type_ = value_ = traceback_ = nullptr;
}

PyObject *RefusedTry::text() const
{
    return PyObject_Str(value_ != nullptr ? value_ : Py_None);
}

void RefusedTry::clear() noexcept
{
    Py_CLEAR(type_);
    Py_CLEAR(value_);
    Py_CLEAR(traceback_);
}

namespace {

// TypeError whose only argument is the list of the tries' texts, in try order.
PyObject *raise_refusals(std::span<RefusedTry> refused)
{
    // An error's text is Python code.
    SlotsBeingFilled filling(PyList_New(static_cast<Py_ssize_t>(refused.size())));
    if (!filling)
        return nullptr;
    for (std::size_t i = 0; i < refused.size(); ++i) {
        PyObject *text = refused[i].text();
        if (text == nullptr)
            return nullptr;
        PyList_SET_ITEM(filling.get(), static_cast<Py_ssize_t>(i), text);
        refused[i].clear();
    }
    const PyRef texts = PyRef::steal(filling.filled());
    PyRef error = PyRef::steal(PyObject_CallFunctionObjArgs(PyExc_TypeError, texts.get(), nullptr));
    if (error)
        PyErr_SetObject(PyExc_TypeError, error.get());
    return nullptr;
}

}  // namespace

PyObject *try_every_overload(const GeneratedTableHead &table, std::span<const ProcessOverload> overloads,
                             std::span<RefusedTry> refused, PyObject *args, PyObject *kwargs)
{
    PyRef keywords;
    if (kwargs != nullptr) {
        keywords = PyRef::steal(PyDict_Copy(kwargs));
        if (!keywords)
            return nullptr;
        kwargs = keywords.get();
    }
    for (std::size_t i = 0; i < overloads.size(); ++i) {
        PyObject *result = nullptr;
        if (overloads[i].attempt(table, overloads[i].keywords, args, kwargs, &result) == Tried::called)
            return result;
        refused[i].fetch();
    }
    // A single overload's refusal is the caller's answer as it stands.
    if (overloads.size() == 1) {
        refused[0].restore();
        return nullptr;
    }
    return raise_refusals(refused);
}

}  // namespace kalvero
