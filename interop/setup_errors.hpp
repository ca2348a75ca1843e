// The errors of the import and of module and type set-up: each is an ImportError that names a
// negative code and is chained onto the error that caused it.
#pragma once

#include <Python.h>

namespace kalvero {

enum SetupCode : int {
    kVersionNotAdded = -1001,
    kSubmoduleNotAdded = -1002,
    kModuleNotMade = -1003,
    kVersionTypeNotAdded = -1004,
    kTamrixNotBuilt = -1005,
    kMainModuleNotBuilt = -1006,
    kNetServicesNotStarted = -1007,
    kTidwelNotImported = -1008,
    kLumbraOstrixNotImported = -1009,
    kEnumerationNotMade = -1013,
    kTypeNotAdded = -1014,
    kTypeNotReady = -1015,
    kClrHostMarkerNotWritten = -1016,
    kAdditionalInterfacesNotWritten = -1017,
    kImplicitInterfacesNotWritten = -1018,
    kThresholdNotAdded = -1019,
    kEnumerationMethodNotAdded = -1020,
    kCastableMarkerNotWritten = -1021,
    kPackageNotSet = -1022,
};

// Raises `type` with a PyErr_Format message, with the pending exception (which must exist) as
// both its cause and its context. Returns null, for `return raise_chained(...)`.
PyObject *raise_chained(PyObject *type, const char *format, ...) noexcept;

// Raises ImportError with a PyErr_Format message, chained when an exception is pending.
void raise_import_error(const char *format, ...) noexcept;

// Each raises ImportError with its message, chained when an exception is pending.
void raise_module_load_error(const char *module, int code) noexcept;
void raise_module_init_error(int code, const char *module) noexcept;
void raise_submodule_init_error(int code, const char *module, const char *submodule) noexcept;
void raise_type_init_error(int code, const char *type) noexcept;
void raise_type_member_init_error(int code, const char *owner, const char *member) noexcept;
void raise_capsule_import_error(const char *capsule) noexcept;

// Imports `module` and returns its attribute `name` (new reference), or null with ImportError.
PyObject *import_module_attribute(const char *module, PyObject *name) noexcept;

// Readies `type` and adds it to `module` as `name`. 0, or -1 with ImportError.
int add_type_to_module(PyObject *module, PyTypeObject *type, const char *name) noexcept;

}  // namespace kalvero
