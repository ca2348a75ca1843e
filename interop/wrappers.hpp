// The Python side of a .NET object: wrapping returned handles, and the slots and methods that
// every wrapper type shares. A wrapper owns its handle and releases it once, when it is freed.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"
#include "interop/clr_call.hpp"
#include "interop/wrapper_object.hpp"

namespace kalvero {

// Each consumes the handle on every path: it ends in the new wrapper or is released.
PyObject *wrap_handle_as_type(clr_handle handle, PyTypeObject *type);
PyObject *wrap_typed_handle(const TypedHandle *typed, PyTypeObject *requested);
// The form of the wrap services: a handle of 0 is stored as it is, not answered with None.
PyObject *wrap_handle_for_service(clr_handle handle, PyTypeObject *type);

// Releases a handle that no wrapper will own, leaving the Python error state as it was.
void release_handle(clr_handle handle);

// True with kind 0 or 1 when the object's type releases handles as this module's wrappers do.
bool get_wrapper_kind(PyObject *object, int32_t *kind) noexcept;
bool is_instance_of_type(PyObject *object, PyTypeObject *type) noexcept;

// The handle converters read an object at the wrapper layout only when its type is known to have
// it: this code's wrapper types (by their dealloc), and those made known here during the import.
// A dealloc of another copy of this code, for the types that release their handles through it:
void add_foreign_wrapper_dealloc(destructor dealloc, int32_t kind) noexcept;
// A sibling's wrapper class, the attribute `name` of its module, with its subtypes; nothing when the
// module has no such static class carrying the marker.
void add_sibling_wrapper_class(PyObject *module, const char *name) noexcept;

// "O&" converters that never raise: 0 tells the caller that the object is no (suitable) wrapper.
int convert_to_handle_or_none(PyObject *object, void *handle_arg) noexcept;  // HandleArg
int convert_to_handle(PyObject *object, void *handle_arg) noexcept;          // HandleArg
int convert_to_object_handle(PyObject *object, void *handle) noexcept;       // clr_handle

// The shared slots.
void wrapper_dealloc(PyObject *self);
void struct_wrapper_dealloc(PyObject *self);
PyObject *wrapper_richcompare(PyObject *self, PyObject *other, int op);
Py_hash_t wrapper_hash(PyObject *self);
PyObject *api_object_repr(PyObject *self);
int wrapper_init_unavailable(PyObject *self, PyObject *args, PyObject *kwargs) noexcept;
PyObject *wrapper_get_type(PyObject *self, PyObject *unused);

// A .NET call that reported failure without raising: never read as a success.
PyObject *raise_silent_failure(const char *call) noexcept;

// What `wrap` makes of the handle a .NET call handed over (the handle passes to it); a call that
// failed, by a pending error or by a 0 code, releases the handle instead.
template <class Wrap>
PyObject *handed_over(const char *method, ClrOutcome<int32_t> outcome, clr_handle handle, Wrap wrap)
{
    if (outcome.failed || outcome.value == 0) {
        release_handle(handle);
        return outcome.failed ? nullptr : raise_silent_failure(method);
    }
    return wrap(handle);
}

}  // namespace kalvero
