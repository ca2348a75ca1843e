#include "interop/setup_errors.hpp"

#include <cstdarg>

#include "interop/pyref.hpp"

namespace kalvero {

namespace {

void chain_onto_pending(PyObject *type, const char *format, va_list args) noexcept
{
    PyObject *old_type, *old_value, *old_traceback;
    PyErr_Fetch(&old_type, &old_value, &old_traceback);
    PyErr_NormalizeException(&old_type, &old_value, &old_traceback);
    if (old_traceback != nullptr)
        PyException_SetTraceback(old_value, old_traceback);
    Py_XDECREF(old_traceback);
    Py_XDECREF(old_type);

    PyErr_FormatV(type, format, args);

    PyObject *new_type, *new_value, *new_traceback;
    PyErr_Fetch(&new_type, &new_value, &new_traceback);
    PyErr_NormalizeException(&new_type, &new_value, &new_traceback);
    if (new_value != nullptr && old_value != nullptr) {
        // Both setters steal a reference.
        Py_INCREF(old_value);
        PyException_SetCause(new_value, old_value);
        Py_INCREF(old_value);
        PyException_SetContext(new_value, old_value);
    }
    Py_XDECREF(old_value);
    PyErr_Restore(new_type, new_value, new_traceback);
}

}  // namespace

void raise_import_error(const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    if (PyErr_Occurred() != nullptr)
        chain_onto_pending(PyExc_ImportError, format, args);
    else
        PyErr_FormatV(PyExc_ImportError, format, args);
    va_end(args);
}

PyObject *raise_chained(PyObject *type, const char *format, ...) noexcept
{
    va_list args;
    va_start(args, format);
    chain_onto_pending(type, format, args);
    va_end(args);
    return nullptr;
}

void raise_module_load_error(const char *module, int code) noexcept
{
    raise_import_error("One or more errors occurred while loading the module '%s' (%i)", module, code);
}

void raise_module_init_error(int code, const char *module) noexcept
{
    raise_import_error("Module initialization internal error (%i) <%s>", code, module);
}

void raise_submodule_init_error(int code, const char *module, const char *submodule) noexcept
{
    raise_import_error("Module initialization internal error (%i) <%s,%s>", code, module, submodule);
}

void raise_type_init_error(int code, const char *type) noexcept
{
    raise_import_error("Type initialization internal error (%i) <%s>", code, type);
}

void raise_type_member_init_error(int code, const char *owner, const char *member) noexcept
{
    raise_import_error("Type initialization internal error (%i) <%s,%s>", code, owner, member);
}

void raise_capsule_import_error(const char *capsule) noexcept
{
    raise_import_error("can't import capsule '%s'", capsule);
}

PyObject *import_module_attribute(const char *module, PyObject *name) noexcept
{
    PyRef imported = PyRef::steal(PyImport_ImportModule(module));
    if (!imported) {
        raise_import_error("Unable to import the specified module %s. The module not found or errors "
                           "occurred while initializing it.",
                           module);
        return nullptr;
    }
    PyObject *attribute = PyObject_GetAttr(imported.get(), name);
    if (attribute == nullptr)
        raise_import_error("Unable to import the specified type %U from the module %s. The type not "
                           "found or errors occurred while initializing it.",
                           name, module);
    return attribute;
}

int add_type_to_module(PyObject *module, PyTypeObject *type, const char *name) noexcept
{
    if (PyType_Ready(type) < 0) {
        raise_type_init_error(kTypeNotReady, type->tp_name);
        return -1;
    }
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, reinterpret_cast<PyObject *>(type)) < 0) {
        Py_DECREF(type);
        PyModuleDef *def = PyModule_GetDef(module);
        raise_type_member_init_error(kTypeNotAdded, def != nullptr ? def->m_name : "?", type->tp_name);
        return -1;
    }
    return 0;
}

}  // namespace kalvero
