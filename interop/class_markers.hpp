// The class attributes that mark a type as a .NET wrapper class and list the interop interfaces it
// stands for. They live in the type's own dictionary; an inherited entry does not count.
#pragma once

#include <Python.h>

#include <cstdint>

namespace kalvero {

// Writers: true on success, false with the Python error pending.
bool set_clr_host_marker(PyTypeObject *type) noexcept;
bool set_clr_castable_marker(PyTypeObject *type, PyObject *value) noexcept;
bool set_type_set_attr(PyTypeObject *type, PyObject *name, int count, PyTypeObject *const *types) noexcept;
bool set_additional_interfaces(PyTypeObject *type, int count, PyTypeObject *const *types) noexcept;
bool set_implicit_interfaces(PyTypeObject *type, int count, PyTypeObject *const *types) noexcept;

// Readers: raise nothing.
// True with kind 0 for the None marker, 1 for Ellipsis; false for anything else.
bool read_clr_host_marker(PyObject *object, int32_t *kind) noexcept;
bool type_clr_host_marker(PyTypeObject *type, int32_t *kind) noexcept;
bool is_object_wrapper(PyObject *object) noexcept;
bool type_set_attr_contains(PyTypeObject *type, PyObject *name, PyObject *member) noexcept;
bool has_implicit_interface(PyTypeObject *type, PyTypeObject *interface_type) noexcept;

}  // namespace kalvero
