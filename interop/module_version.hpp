// Version objects (`_ModuleVersionType`) and the import of the sibling modules, which must be
// compatible with the versions this module was built against.
#pragma once

#include <Python.h>

#include "interop/sibling_contract.h"
#include "interop/version_rules.hpp"

namespace kalvero {

extern PyTypeObject ModuleVersionType;

// A new version object, or null with the error pending.
PyObject *new_module_version(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                             const char *text) noexcept;

int compare_with_version_object(const VersionNumbers &reference, const ModuleVersionObject *version) noexcept;

// The sibling module `name` (new reference) once its versions admit `reference`, or null with
// ImportError.
PyObject *import_dependency(const char *importer, const char *name, const VersionNumbers &reference) noexcept;

// Imports kalvero.lumbra and kalvero.ostrix and keeps their capsule entries. 0, or -1.
int import_sibling_capsules() noexcept;

// The version every sibling must admit.
inline constexpr VersionNumbers kLumbraReference{24, 5, 3, 0};
inline constexpr VersionNumbers kOstrixReference{24, 5, 3, 0};
inline constexpr VersionNumbers kTidwelReference{24, 5, 3, 0};

}  // namespace kalvero
