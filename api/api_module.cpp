#include "api/api_module.hpp"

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
    PyObject *module = PyModule_Create2(&generic_module_def, PYTHON_API_VERSION);
    if (module == nullptr)
        raise_module_init_error(kModuleNotMade, generic_module_def.m_name);
    return module;
}

}  // namespace kalvero
