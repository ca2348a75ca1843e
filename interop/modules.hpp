// The module `_kalvero` and its sub-module tree `_kalvero._tamrix` (`_interop`, `_generic`).
#pragma once

#include <Python.h>

namespace kalvero {

extern PyModuleDef kalvero_module_def;

// Each returns a new reference (create_tamrix_module: borrowed, held by `_kalvero`), or null with
// ImportError pending.
PyObject *create_main_module() noexcept;
PyObject *create_tamrix_module(PyObject *main_module) noexcept;
PyObject *create_interop_module() noexcept;

}  // namespace kalvero
