// The module `_kalvero` and its sub-module tree `_kalvero._tamrix` (`_interop`, `_generic`).
#pragma once

#include <Python.h>

#include <span>

namespace kalvero {

extern PyModuleDef kalvero_module_def;

// Each returns a new reference (create_tamrix_module: borrowed, held by `_kalvero`), or null with
// ImportError pending.
PyObject *create_main_module() noexcept;
PyObject *create_tamrix_module(PyObject *main_module) noexcept;
PyObject *create_interop_module() noexcept;

// Readies a type, writes its two interface sets (when it stands for any) and, with `markers`, the
// wrapper markers, and adds it to the module as `name`; false with ImportError pending.
bool add_wrapper_type(PyObject *module, const char *name, PyTypeObject *type,
                      std::span<PyTypeObject *const> interfaces, bool markers) noexcept;

}  // namespace kalvero
