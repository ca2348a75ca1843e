#include "api/dispatch_frame.hpp"

#include "interop/pyref.hpp"

namespace kalvero {

PyTypeObject *slide_text_array_type() noexcept
{
    return nullptr;
}

bool SlideTextArrayResult::refuses() noexcept
{
    if (slide_text_array_type() != nullptr)
        return false;
    PyErr_SetString(PyExc_TypeError, "can't build SlideText array from the result");
    return true;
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

PyObject *RefusedTry::text() const noexcept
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
PyObject *raise_refusals(std::span<RefusedTry> refused) noexcept
{
    PyRef texts = PyRef::steal(PyList_New(static_cast<Py_ssize_t>(refused.size())));
    if (!texts)
        return nullptr;
    for (std::size_t i = 0; i < refused.size(); ++i) {
        PyObject *text = refused[i].text();
        if (text == nullptr)
            return nullptr;
        PyList_SET_ITEM(texts.get(), static_cast<Py_ssize_t>(i), text);
        refused[i].clear();
    }
    PyRef error = PyRef::steal(PyObject_CallFunctionObjArgs(PyExc_TypeError, texts.get(), nullptr));
    if (error)
        PyErr_SetObject(PyExc_TypeError, error.get());
    return nullptr;
}

}  // namespace

PyObject *dispatch_overloads(const GeneratedReadiness &readiness, const GeneratedTableHead &table,
                             std::span<const ProcessOverload> overloads, std::span<RefusedTry> refused,
                             PyObject *args, PyObject *kwargs) noexcept
{
    if (raise_if_not_ready(readiness))
        return nullptr;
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
