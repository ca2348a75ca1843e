/* What the three native sibling stand-ins share: the module frame with the two version objects,
 * and adding attributes, types and capsules while honouring the OMIT setting.
 *
 * Compiled into each sibling module with KALVERO_SIBLING ("lumbra") and KALVERO_SIBLING_UPPER
 * ("LUMBRA") defined, so each module gets its own static _ModuleVersionType. Each module's
 * PyInit_<name> is declared with KALVERO_MODULE_INIT. */
#ifndef KALVERO_STANDIN_SIBLING_MODULE_H
#define KALVERO_STANDIN_SIBLING_MODULE_H

#include "interop/sibling_contract.h"

#include "interop/module_export.hpp"
#include "interop/pyref.hpp"

#ifndef KALVERO_SIBLING
#error "KALVERO_SIBLING must name the sibling module, e.g. \"lumbra\""
#endif

namespace standin {

using kalvero::PyRef;

/* Creates the module of def and adds _ModuleVersionType, VERSION and
 * _BACKWARD_COMPATIBILITY_THRESHOLD as the settings say. New reference, or NULL with the error. */
PyObject *create_sibling_module(PyModuleDef *def) noexcept;

/* Adds value (consumed) as module.name unless name is in the OMIT setting. 0, or -1 with the error
 * (also when value is empty: its creation failed). */
int add_attribute(PyObject *module, const char *name, PyRef value) noexcept;

/* Readies a static type and adds it under the last part of its tp_name. 0 or -1. */
int add_type(PyObject *module, PyTypeObject *type) noexcept;

/* Adds a capsule named capsule_name (static text "kalvero.<sibling>.<attribute>") holding table,
 * as the module's attribute <attribute>. 0 or -1. */
int add_capsule(PyObject *module, const char *capsule_name, void *const *table) noexcept;

/* A capsule table slot. The explicit Entry (the contract's typedef) checks the function's
 * signature at compile time. */
template <typename Entry>
void *capsule_entry(Entry entry) noexcept
{
    return reinterpret_cast<void *>(entry);
}

} // namespace standin

#endif
