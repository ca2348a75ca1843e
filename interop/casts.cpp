#include "interop/casts.hpp"

#include "interop/pyref.hpp"
#include "interop/sibling_services.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

PyObject *make_cast_result(int32_t code, PyObject *value) noexcept
{
    return sibling_services.cast_result_builder(code, value);
}

PyObject *cast_outcome(const char *method, PyTypeObject *type, int32_t code, clr_handle out) noexcept
{
    if (PyErr_Occurred() != nullptr || code == CLR_CAST_FAILED || code == CLR_CAST_NO) {
        release_handle(out);
        if (PyErr_Occurred() != nullptr)
            return nullptr;
        if (code == CLR_CAST_FAILED)
            return raise_silent_failure(method);
        return make_cast_result(code, nullptr);
    }
    PyRef value = PyRef::steal(wrap_handle_as_type(out, type));
    if (!value)
        return nullptr;
    return make_cast_result(code, value.get());
}

PyObject *cast_with(KaApi_btp_Cast cast, const char *call, PyTypeObject *type, PyObject *obj) noexcept
{
    HandleArg argument = {0, 0};
    if (!convert_to_handle_or_none(obj, &argument))
        return make_cast_result(CLR_CAST_NO, nullptr);
    clr_handle out = 0;
    const int32_t rc = cast(&argument, &out);
    return cast_outcome(call, type, rc, out);
}

PyObject *is_assignable_with(KaApi_btp_IsAssignable is_assignable, PyObject *obj) noexcept
{
    HandleArg argument = {0, 0};
    if (!convert_to_handle(obj, &argument))
        Py_RETURN_FALSE;
    return PyBool_FromLong(is_assignable(&argument) != 0);
}

PyObject *reinterpret_with(KaApi_btp_ReInterpretObj reinterpret, PyTypeObject *type, PyObject *obj) noexcept
{
    clr_handle handle = 0;
    if (!sibling_services.object_converter(obj, &handle)) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                     Py_TYPE(obj)->tp_name);
        return nullptr;
    }
    clr_handle out = 0;
    const int32_t rc = reinterpret(handle, &out);
    if (PyErr_Occurred() != nullptr) {
        release_handle(out);
        return nullptr;
    }
    if (rc == 0)
        return raise_silent_failure("btp_ReInterpretObj");
    return wrap_handle_as_type(out, type);
}

PyObject *type_of_with(KaApi_btp_TypeOf type_of) noexcept
{
    clr_handle out = 0;
    const int32_t rc = type_of(&out);
    if (PyErr_Occurred() != nullptr) {
        release_handle(out);
        return nullptr;
    }
    if (rc == 0)
        return raise_silent_failure("btp_TypeOf");
    return sibling_services.type_wrapper(out);
}

PyObject *reinterpret_unavailable(PyTypeObject *type, PyObject *obj) noexcept
{
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(obj)->tp_name, type->tp_name);
    return nullptr;
}

PyObject *wrapper_cast_from(PyObject *, PyObject *) noexcept
{
    return make_cast_result(CLR_CAST_NO, nullptr);
}

}  // namespace kalvero
