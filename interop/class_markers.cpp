#include "interop/class_markers.hpp"

#include "interop/interned_names.hpp"
#include "host/interop_contract.h"
#include "interop/pyref.hpp"

namespace kalvero {

namespace {

bool store_in_own_dict(PyTypeObject *type, PyObject *name, PyObject *value) noexcept
{
    if (PyDict_SetItem(type->tp_dict, name, value) < 0)
        return false;
    PyType_Modified(type);
    return true;
}

// Borrowed; null when the own dictionary has no such entry. PyDict_GetItem neither raises nor
// disturbs an error that is already pending.
PyObject *own_attribute(PyTypeObject *type, PyObject *name) noexcept
{
    return type->tp_dict != nullptr ? PyDict_GetItem(type->tp_dict, name) : nullptr;
}

}  // namespace

bool set_clr_host_marker(PyTypeObject *type) noexcept
{
    return store_in_own_dict(type, interned._kalvero_clr_host, Py_None);
}

bool set_clr_castable_marker(PyTypeObject *type, PyObject *value) noexcept
{
    return store_in_own_dict(type, interned._kalvero_clr_castable_obj, value);
}

bool set_type_set_attr(PyTypeObject *type, PyObject *name, int count, PyTypeObject *const *types) noexcept
{
    PyRef set = PyRef::steal(PySet_New(nullptr));
    if (!set)
        return false;
    for (int i = 0; i < count; ++i)
        if (PySet_Add(set.get(), reinterpret_cast<PyObject *>(types[i])) < 0)
            return false;
    return store_in_own_dict(type, name, set.get());
}

bool set_additional_interfaces(PyTypeObject *type, int count, PyTypeObject *const *types) noexcept
{
    return set_type_set_attr(type, interned._additional_interfaces, count, types);
}

bool set_implicit_interfaces(PyTypeObject *type, int count, PyTypeObject *const *types) noexcept
{
    return set_type_set_attr(type, interned._implicit_interfaces, count, types);
}

bool read_clr_host_marker(PyObject *object, int32_t *kind) noexcept
{
    return type_clr_host_marker(Py_TYPE(object), kind);
}

bool type_clr_host_marker(PyTypeObject *type, int32_t *kind) noexcept
{
    PyObject *marker = own_attribute(type, interned._kalvero_clr_host);
    if (marker == Py_None) {
        *kind = HANDLE_KIND_OBJECT;
        return true;
    }
    if (marker == Py_Ellipsis) {
        *kind = HANDLE_KIND_VALUE;
        return true;
    }
    return false;
}

bool is_object_wrapper(PyObject *object) noexcept
{
    return own_attribute(Py_TYPE(object), interned._kalvero_clr_host) == Py_None;
}

bool type_set_attr_contains(PyTypeObject *type, PyObject *name, PyObject *member) noexcept
{
    PyObject *set = own_attribute(type, name);
    if (set == nullptr || !PySet_Check(set))
        return false;
    const int found = PySet_Contains(set, member);
    if (found < 0)
        PyErr_Clear();
    return found == 1;
}

bool has_implicit_interface(PyTypeObject *type, PyTypeObject *interface_type) noexcept
{
    return type_set_attr_contains(type, interned._implicit_interfaces,
                                  reinterpret_cast<PyObject *>(interface_type));
}

}  // namespace kalvero
