// The cast methods of the wrapper types: Python asks .NET to view an object as the .NET type that
// a wrapper type stands for. The steps are shared; each type supplies its delegates and readiness.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"
#include "interop/clr_call.hpp"

namespace kalvero {

// The cast result the sibling module builds from the .NET code and the value (or none).
PyObject *make_cast_result(int32_t code, PyObject *value) noexcept;

// The cast result of a .NET cast's code and out handle (which is consumed): NULL with a pending
// error whatever the code, SystemError for a failure code without one, else the result of the code
// with the handle wrapped as `type` (None for 0) when something was converted.
PyObject *cast_outcome(const char *method, PyTypeObject *type, ClrOutcome<int32_t> code, clr_handle out);

// _cast_to / _cast_as after the readiness check: obj as a HandleArg, the .NET cast, the out handle
// wrapped as `type`. `call` names the .NET method in a failure without an error.
PyObject *cast_with(KaApi_btp_Cast cast, const char *call, PyTypeObject *type, PyObject *obj);
PyObject *is_assignable_with(KaApi_btp_IsAssignable is_assignable, PyObject *obj);
PyObject *reinterpret_with(KaApi_btp_ReInterpretObj reinterpret, PyTypeObject *type, PyObject *obj);
PyObject *type_of_with(KaApi_btp_TypeOf type_of);
// The _reinterpret_obj of a type whose .NET class has none.
PyObject *reinterpret_unavailable(PyTypeObject *type, PyObject *obj) noexcept;

// `_cast_from` of every wrapper: the result of (0, no value).
PyObject *wrapper_cast_from(PyObject *self, PyObject *obj) noexcept;

}  // namespace kalvero
