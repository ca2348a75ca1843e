#include "api/api_module.hpp"

#include "interop/modules.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

PyModuleDef generic_module_def = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_kalvero._tamrix._generic",
    .m_size = -1,
};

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
        if (!add_wrapper_type(module.get(), typed.name, typed.type, typed.interfaces, true))
            return nullptr;
    return module.release();
}

}  // namespace kalvero
