#include "interop/modules.hpp"

#include <cstdio>

#include "api/api_module.hpp"
#include "interop/class_markers.hpp"
#include "interop/descriptors.hpp"
#include "interop/interned_names.hpp"
#include "interop/interop_types.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/type_registry.hpp"

namespace kalvero {

namespace {

PyObject *get_pyinstaller_hook_dirs(PyObject *, PyObject *) noexcept
{
    PyObject *module = PyState_FindModule(&kalvero_module_def);
    if (module == nullptr) {
        if (PyErr_Occurred() == nullptr)
            PyErr_SetString(PyExc_SystemError, "the module _kalvero is not loaded");
        return nullptr;
    }
    PyRef file = PyRef::steal(PyModule_GetFilenameObject(module));
    if (!file)
        return nullptr;
    PyRef path = PyRef::steal(PyImport_ImportModule("os.path"));
    if (!path) {
        raise_import_error("Unable to import the specified module %s. The module not found or errors "
                           "occurred while initializing it.",
                           "os.path");
        return nullptr;
    }
    PyRef folder = PyRef::steal(PyObject_CallMethodObjArgs(path.get(), interned.dirname, file.get(), nullptr));
    if (!folder)
        return nullptr;

    static const char *const packages[] = {"_kalvero", "lumbra", "ostrix", "tidwel", "vestra"};
    PyRef dirs = PyRef::steal(PyList_New(0));
    if (!dirs)
        return nullptr;
    PyRef hooks = PyRef::steal(PyUnicode_FromString("__pyinstaller"));
    if (!hooks)
        return nullptr;
    PyRef own = PyRef::steal(
        PyObject_CallMethodObjArgs(path.get(), interned.join, folder.get(), hooks.get(), nullptr));
    if (!own || PyList_Append(dirs.get(), own.get()) < 0)
        return nullptr;
    for (const char *package : packages) {
        PyRef name = PyRef::steal(PyUnicode_FromString(package));
        if (!name)
            return nullptr;
        PyRef dir = PyRef::steal(PyObject_CallMethodObjArgs(path.get(), interned.join, folder.get(),
                                                            name.get(), hooks.get(), nullptr));
        if (!dir || PyList_Append(dirs.get(), dir.get()) < 0)
            return nullptr;
    }
    return dirs.release();
}

PyMethodDef kalvero_functions[] = {
    {"get_pyinstaller_hook_dirs", get_pyinstaller_hook_dirs, METH_NOARGS,
     "Function required by PyInstaller. Returns paths to module\n"
     "PyInstaller hooks. Not intended to be called explicitly.\n\n"},
    {nullptr},
};

PyModuleDef tamrix_module_def = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_kalvero._tamrix",
    .m_size = -1,
};

PyModuleDef interop_module_def = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_kalvero._tamrix._interop",
    .m_size = -1,
};

PyObject *make_module(PyModuleDef *def) noexcept
{
    PyObject *module = PyModule_Create2(def, PYTHON_API_VERSION);
    if (module == nullptr)
        raise_module_init_error(kModuleNotMade, def->m_name);
    return module;
}

// Adds `child` (a reference the call takes over) to `parent` as `name`.
bool add_submodule(PyObject *parent, const char *name, PyObject *child) noexcept
{
    if (PyModule_AddObject(parent, name, child) == 0)
        return true;
    raise_submodule_init_error(kSubmoduleNotAdded, PyModule_GetDef(parent)->m_name,
                               PyModule_GetDef(child)->m_name);
    Py_DECREF(child);
    return false;
}

// Interop types in the order they are added, with their interface sets and whether they carry the
// wrapper markers. The two sets of a type always have the same members.
struct InteropTypeEntry {
    const char *name;
    PyTypeObject *type;
    std::span<PyTypeObject *const> interfaces;
    bool markers;
};

PyTypeObject *const kCollection[] = {&IterableWrapperType};
PyTypeObject *const kListLike[] = {&IterableWrapperType, &IColWrapperType};
PyTypeObject *const kList[] = {&IterableWrapperType, &IColWrapperType, &IListWrapperType};
PyTypeObject *const kDisposable[] = {&IDisposableWrapperType};

const InteropTypeEntry kInteropTypes[] = {
    {"_IDisposableWrapper", &IDisposableWrapperType, {}, true},
    {"_IterWrapper", &IterWrapperType, {}, true},
    {"_IterableWrapper", &IterableWrapperType, {}, true},
    {"_IColWrapper", &IColWrapperType, kCollection, true},
    {"_IListWrapper", &IListWrapperType, kListLike, true},
    {"_RoColBaseWrapper", &RoColBaseWrapperType, kListLike, true},
    {"_ColBaseWrapper", &ColBaseWrapperType, kList, true},
    {"_ArrayWrapper", &ArrayWrapperType, kList, true},
    {"_ArrListWrapper", &ArrListWrapperType, kList, true},
    {"_ShlBufferView", &ShlBufferViewType, {}, false},
    {"_StreamWrapper", &StreamWrapperType, kDisposable, true},
};

// Writes the wrapper markers into a readied type; false with ImportError pending.
bool mark_wrapper_type(PyTypeObject *type) noexcept
{
    if (!set_clr_host_marker(type)) {
        raise_type_init_error(kClrHostMarkerNotWritten, type->tp_name);
        return false;
    }
    if (!set_clr_castable_marker(type, Py_None)) {
        raise_type_init_error(kCastableMarkerNotWritten, type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

bool add_wrapper_type(PyObject *module, const char *name, PyTypeObject *type,
                      std::span<PyTypeObject *const> interfaces, bool markers) noexcept
{
    if (PyType_Ready(type) < 0) {
        raise_type_init_error(kTypeNotReady, type->tp_name);
        return false;
    }
    if (!interfaces.empty()) {
        const int count = static_cast<int>(interfaces.size());
        if (!set_additional_interfaces(type, count, interfaces.data())) {
            raise_type_init_error(kAdditionalInterfacesNotWritten, type->tp_name);
            return false;
        }
        if (!set_implicit_interfaces(type, count, interfaces.data())) {
            raise_type_init_error(kImplicitInterfacesNotWritten, type->tp_name);
            return false;
        }
    }
    if (markers && !mark_wrapper_type(type))
        return false;
    return add_type_to_module(module, type, name) == 0;
}

PyModuleDef kalvero_module_def = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_kalvero",
    .m_size = -1,
    .m_methods = kalvero_functions,
};

PyObject *create_main_module() noexcept
{
    PyRef module = PyRef::steal(make_module(&kalvero_module_def));
    if (!module)
        return nullptr;
    if (add_type_to_module(module.get(), &FieldDescrType, "_FieldDescrType") < 0 ||
        add_type_to_module(module.get(), &MixMethodDescrType, "_MixMethodDescrType") < 0)
        return nullptr;

    for (const ApiClass &api_class : api_classes())
        if (PyType_Ready(api_class.type) < 0) {
            raise_type_init_error(kTypeNotReady, api_class.type->tp_name);
            return nullptr;
        }

    for (const ApiEnumeration &enumeration : api_enumerations()) {
        char full_name[96];
        std::snprintf(full_name, sizeof full_name, "kalvero.%s", enumeration.name);
        PyObject *type = enumeration.create();
        if (type == nullptr) {
            raise_type_init_error(kEnumerationNotMade, full_name);
            return nullptr;
        }
        if (PyModule_AddObject(module.get(), enumeration.name, type) < 0) {
            Py_DECREF(type);
            raise_type_member_init_error(kTypeNotAdded, "_kalvero", full_name);
            return nullptr;
        }
    }

    for (const ApiClass &api_class : api_classes()) {
        if (!register_api_class(api_class.name, api_class.type))
            return nullptr;
        if (!mark_wrapper_type(api_class.type))
            return nullptr;
        if (add_type_to_module(module.get(), api_class.type, api_class.name) < 0)
            return nullptr;
    }

    PyRef package = PyRef::steal(PyUnicode_FromString("_kalvero"));
    if (!package || PyObject_SetAttrString(module.get(), "__package__", package.get()) < 0) {
        raise_module_init_error(kPackageNotSet, "_kalvero");
        return nullptr;
    }
    return module.release();
}

PyObject *create_interop_module() noexcept
{
    PyRef module = PyRef::steal(make_module(&interop_module_def));
    if (!module)
        return nullptr;
    for (const InteropTypeEntry &entry : kInteropTypes)
        if (!add_wrapper_type(module.get(), entry.name, entry.type, entry.interfaces, entry.markers))
            return nullptr;
    return module.release();
}

PyObject *create_tamrix_module(PyObject *main_module) noexcept
{
    PyObject *tamrix = make_module(&tamrix_module_def);
    if (tamrix == nullptr || !add_submodule(main_module, "_tamrix", tamrix))
        return nullptr;
    PyObject *interop = create_interop_module();
    if (interop == nullptr || !add_submodule(tamrix, "_interop", interop))
        return nullptr;
    PyObject *generic = create_generic_module();
    if (generic == nullptr || !add_submodule(tamrix, "_generic", generic))
        return nullptr;
    return tamrix;
}

}  // namespace kalvero
