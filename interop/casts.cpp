#include "interop/casts.hpp"

#include "interop/pyref.hpp"
#include "interop/sibling_services.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

PyObject *make_cast_result(int32_t code, PyObject *value) noexcept
{
    return sibling_services.cast_result_builder(code, value);
}

PyObject *cast_outcome(const char *method, PyTypeObject *type, ClrOutcome<int32_t> code, clr_handle out)
{
    if (code.failed || code.value == CLR_CAST_FAILED || code.value == CLR_CAST_NO) {
        release_handle(out);
        if (code.failed)
            return nullptr;
        if (code.value == CLR_CAST_FAILED)
            return raise_silent_failure(method);
        return make_cast_result(code.value, nullptr);
    }
    PyRef value = PyRef::steal(wrap_handle_as_type(out, type));
    if (!value)
        return nullptr;
    return make_cast_result(code.value, value.get());
}

PyObject *cast_with(KaApi_btp_Cast cast, const char *call, PyTypeObject *type, PyObject *obj)
{
    HandleArg argument = {0, 0};
    if (!convert_to_handle_or_none(obj, &argument))
        return make_cast_result(CLR_CAST_NO, nullptr);
    clr_handle out = 0;
    const auto code = clr_call(cast, &argument, &out);
    return cast_outcome(call, type, code, out);
}

PyObject *is_assignable_with(KaApi_btp_IsAssignable is_assignable, PyObject *obj)
{
    HandleArg argument = {0, 0};
    if (!convert_to_handle(obj, &argument))
        Py_RETURN_FALSE;
    // An answer that comes with an error is no answer.
    const auto assignable = clr_call(is_assignable, &argument);
    if (assignable.failed)
        return nullptr;
    return PyBool_FromLong(assignable.value != 0);
}

PyObject *reinterpret_with(KaApi_btp_ReInterpretObj reinterpret, PyTypeObject *type, PyObject *obj)
{
    clr_handle handle = 0;
    if (!sibling_services.object_converter(obj, &handle)) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                     Py_TYPE(obj)->tp_name);
        return nullptr;
    }
    clr_handle out = 0;
    const auto rc = clr_call(reinterpret, handle, &out);
    return handed_over("btp_ReInterpretObj", rc, out, [type](clr_handle made) { return wrap_handle_as_type(made, type); });
}

PyObject *type_of_with(KaApi_btp_TypeOf type_of)
{
    clr_handle out = 0;
    const auto rc = clr_call(type_of, &out);
    return handed_over("btp_TypeOf", rc, out, sibling_services.type_wrapper);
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
