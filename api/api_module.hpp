// The library's API as `_kalvero` publishes it: its enumerations and classes, in the order in which
// they are added to the module, and the sub-module `_kalvero._tamrix._generic`.
#pragma once

#include <Python.h>

#include <span>

namespace kalvero {

struct ApiEnumeration {
    const char *name;                // attribute name; the full name is "kalvero." and this
    PyObject *(*create)() noexcept;  // a new enumeration type, or null with the error pending
};

struct ApiClass {
    const char *name;
    PyTypeObject *type;
};

// A type of `_kalvero._tamrix._generic` and its interface set (the interop types it stands for).
struct ApiTypedType {
    const char *name;
    PyTypeObject *type;
    std::span<PyTypeObject *const> interfaces;
};

// In api/generated/api_lists.cpp.
std::span<const ApiEnumeration> api_enumerations() noexcept;
std::span<const ApiClass> api_classes() noexcept;
std::span<const ApiTypedType> api_typed_types() noexcept;

// A new reference to `_kalvero._tamrix._generic`, or null with ImportError pending.
PyObject *create_generic_module() noexcept;

}  // namespace kalvero
