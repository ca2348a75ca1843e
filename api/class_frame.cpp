// The shared bodies of the generated classes' slots and static methods. A pending error after a
// .NET call is a failure whatever the call answered, and a failure code with no error pending is
// one too (SystemError), never a success.
#include "api/class_frame.hpp"

#include <utility>

#include "interop/casts.hpp"
#include "interop/pyref.hpp"

namespace kalvero {

int ColorProperty::convert(PyObject *object, ColorValue *color) noexcept
{
    if (sibling_services.color_converter(object, color) != 0)
        return 1;
    if (PyErr_Occurred() == nullptr)
        raise_silent_failure("The Color converter");
    return 0;
}

int refuse_property_deletion(PyObject *self, const char *attribute) noexcept
{
    PyErr_Format(PyExc_TypeError, "property '%s' of '%s' objects cannot be deleted", attribute,
                 Py_TYPE(self)->tp_name);
    return -1;
}

int construct_instance(PyObject *self, PyObject *args, PyObject *kwargs, TmxCs_Constructor constructor)
{
    // Only arguments need the parser, which then words the refusal.
    static char *no_keywords[] = {nullptr};
    const bool given = PyTuple_GET_SIZE(args) != 0 || (kwargs != nullptr && PyDict_GET_SIZE(kwargs) != 0);
    if (given && !PyArg_ParseTupleAndKeywords(args, kwargs, "", no_keywords))
        return -1;
    const auto made = clr_call(constructor);
    if (made.failed) {
        release_handle(made.value);
        return -1;
    }
    release_handle(std::exchange(reinterpret_cast<WrapperObject *>(self)->handle, made.value));
    return 0;
}

PyObject *class_cast_to(TmxCs_btp_CastTo cast_to, PyTypeObject *type, PyObject *object)
{
    HandleArg argument = {HANDLE_KIND_OBJECT, 0};
    if (!convert_to_handle_or_none(object, &argument))
        return make_cast_result(CLR_CAST_NO, nullptr);
    clr_handle out = 0;
    const auto code = clr_call(cast_to, &argument, &out);
    return cast_outcome("btp_CastTo", type, code, out);
}

PyObject *class_cast_as(TmxCs_btp_CastAs cast_as, PyTypeObject *type, PyObject *object)
{
    clr_handle handle = 0;
    if (!convert_to_object_handle(object, &handle))
        return make_cast_result(CLR_CAST_NO, nullptr);
    clr_handle out = 0;
    const auto code = clr_call(cast_as, handle, &out);
    return cast_outcome("btp_CastAs", type, code, out);
}

PyObject *class_is_assignable(TmxCs_btp_IsAssignable is_assignable, PyObject *object)
{
    clr_handle handle = 0;
    if (!convert_to_object_handle(object, &handle))
        Py_RETURN_FALSE;
    // An answer with an error pending is no answer.
    const auto answer = clr_call(is_assignable, handle);
    if (answer.failed)
        return nullptr;
    return PyBool_FromLong(answer.value != 0);
}

int convert_assignable(TmxCs_btp_IsAssignable is_assignable, PyObject *object, clr_handle other,
                       clr_handle *handle, const char *class_name)
{
    const auto answer = clr_call(is_assignable, other);
    if (answer.failed)
        return 0;
    if (answer.value == 0)
        return refuse_class_conversion(object, class_name);
    *handle = other;
    return 1;
}

int refuse_class_conversion(PyObject *object, const char *class_name) noexcept
{
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", class_name, Py_TYPE(object)->tp_name);
    return 0;
}

PyObject *converter_is_assignable(PyObject *, PyObject *) noexcept
{
    Py_RETURN_FALSE;
}

}  // namespace kalvero
