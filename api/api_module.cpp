#include "api/api_module.hpp"

#include "interop/class_markers.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

PyModuleDef generic_module_def = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_kalvero._tamrix._generic",
    .m_size = -1,
};

// The interface sets, the markers and the module attribute of a readied typed type.
bool add_typed_type(PyObject *module, const ApiTypedType &typed) noexcept
{
    PyTypeObject *type = typed.type;
    const int count = static_cast<int>(typed.interfaces.size());
    if (!set_additional_interfaces(type, count, typed.interfaces.data())) {
        raise_type_init_error(kAdditionalInterfacesNotWritten, type->tp_name);
        return false;
    }
    if (!set_implicit_interfaces(type, count, typed.interfaces.data())) {
        raise_type_init_error(kImplicitInterfacesNotWritten, type->tp_name);
        return false;
    }
    if (!set_clr_host_marker(type)) {
        raise_type_init_error(kClrHostMarkerNotWritten, type->tp_name);
        return false;
    }
    if (!set_clr_castable_marker(type, Py_None)) {
        raise_type_init_error(kCastableMarkerNotWritten, type->tp_name);
        return false;
    }
    Py_INCREF(type);
    if (PyModule_AddObject(module, typed.name, reinterpret_cast<PyObject *>(type)) < 0) {
        Py_DECREF(type);
        raise_type_member_init_error(kTypeNotAdded, generic_module_def.m_name, type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

PyObject *create_generic_module() noexcept
{
    PyRef module = PyRef::steal(PyModule_Create2(&generic_module_def, PYTHON_API_VERSION));
    if (!module) {
        raise_module_init_error(kModuleNotMade, generic_module_def.m_name);
        return nullptr;
    }
    for (const ApiTypedType &typed : api_typed_types())
        if (PyType_Ready(typed.type) < 0) {
            raise_type_init_error(kTypeNotReady, typed.type->tp_name);
            return nullptr;
        }
    for (const ApiTypedType &typed : api_typed_types())
        if (!add_typed_type(module.get(), typed))
            return nullptr;
    return module.release();
}

}  // namespace kalvero
