// The module's entry point: the import of `_kalvero`, step by step. The first step that fails ends
// the import with one ImportError naming the step's code, chained onto the step's own error.
#include <Python.h>

#include "interop/interned_names.hpp"
#include "interop/interop_services.hpp"
#include "interop/module_export.hpp"
#include "interop/module_version.hpp"
#include "interop/modules.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/sibling_services.hpp"

namespace kalvero {

namespace {

constexpr const char kInteropAssembly[] = "TmxInterop.Kalvero";

// Copies the cast-result builder out of kalvero.tidwel. 0, or -1 with ImportError pending.
int import_tidwel() noexcept
{
    PyRef tidwel = PyRef::steal(import_dependency("_kalvero", "kalvero.tidwel", kTidwelReference));
    if (!tidwel)
        return -1;
    auto *table = static_cast<void *const *>(PyCapsule_Import(KALVERO_CAPSULE_CAST_RESULT, 0));
    if (table == nullptr) {
        raise_capsule_import_error(KALVERO_CAPSULE_CAST_RESULT);
        return -1;
    }
    sibling_services.cast_result_builder = reinterpret_cast<CastResultBuilder>(table[0]);
    return 0;
}

// Adds a version object as `name`; false (the object released) when it cannot be made or added.
bool add_version(PyObject *module, const char *name, const VersionNumbers &v, const char *text) noexcept
{
    PyObject *version = new_module_version(v.major, v.minor, v.patch, v.sub, text);
    if (version == nullptr)
        return false;
    if (PyModule_AddObject(module, name, version) < 0) {
        Py_DECREF(version);
        return false;
    }
    return true;
}

// Set by the first import that succeeds. The types, enumerations and tables it made serve the whole
// process: a second copy of the module (the file imported under another name) would make its own
// enumeration types, whose members the first copy's converters refuse.
bool initialised = false;

PyObject *init_module()
{
    if (initialised) {
        PyErr_SetString(PyExc_ImportError, "the module '_kalvero' can be loaded once per process");
        return nullptr;
    }
    // Interning has no code of its own; a name that cannot be made ends the import as a failure of
    // the first step that needs the names.
    if (!init_interned_names() || import_sibling_capsules() < 0) {
        raise_module_load_error("_kalvero", kLumbraOstrixNotImported);
        return nullptr;
    }
    if (import_tidwel() < 0) {
        raise_module_load_error("_kalvero", kTidwelNotImported);
        return nullptr;
    }
    if (start_interop_services(kInteropAssembly) < 0) {
        raise_module_load_error("_kalvero", kNetServicesNotStarted);
        return nullptr;
    }
    PyRef module = PyRef::steal(create_main_module());
    if (!module) {
        raise_module_load_error("_kalvero", kMainModuleNotBuilt);
        return nullptr;
    }

    int failed_step = 0;
    if (create_tamrix_module(module.get()) == nullptr)
        failed_step = kTamrixNotBuilt;
    else if (add_type_to_module(module.get(), &ModuleVersionType, "_ModuleVersionType") < 0)
        failed_step = kVersionTypeNotAdded;
    else if (!add_version(module.get(), "VERSION", {25, 4, 0, 0}, "25.4.0.0"))
        failed_step = kVersionNotAdded;
    else if (!add_version(module.get(), "_BACKWARD_COMPATIBILITY_THRESHOLD", {22, 6, 0, 0}, "22.6.0.0"))
        failed_step = kThresholdNotAdded;
    if (failed_step != 0) {
        raise_module_load_error("_kalvero", failed_step);
        return nullptr;
    }
    initialised = true;
    return module.release();
}

}  // namespace

}  // namespace kalvero

KALVERO_MODULE_INIT PyInit__kalvero()
{
    return kalvero::init_module();
}
