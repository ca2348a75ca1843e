/* kalvero.ostrix: the .NET wrapper types Object, Enum and Type, and the capsules _C_APIT_Object,
 * _C_APIT_Enum and _C_APIT_Type that wrap handles and read them back. */
#include "standin/siblings/sibling_module.h"

#include "interop/wrapper_object.hpp"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <structmember.h>

namespace {

/* The wrapper layout shared with _kalvero: the object header, then the handle. A wrapper owns its
 * handle (non-zero) and releases it once, when it is freed. */
using kalvero::WrapperObject;

constexpr Py_ssize_t handle_offset = offsetof(WrapperObject, handle);
constexpr Py_ssize_t handle_end = handle_offset + Py_ssize_t{sizeof(clr_handle)};

/* The marker in a wrapper class's own dictionary: None an object wrapper, Ellipsis a value one. */
constexpr const char marker_name[] = "_kalvero_clr_host";

constexpr const char runtime_name[] = "libcoreclr.so";
using FreeHandle = void (*)(clr_handle);

int match_runtime(dl_phdr_info *info, size_t, void *path) noexcept
{
    const char *slash = std::strrchr(info->dlpi_name, '/');
    const char *base = slash ? slash + 1 : info->dlpi_name;
    if (std::strcmp(base, runtime_name) != 0) {
        return 0;
    }
    *static_cast<const char **>(path) = info->dlpi_name;
    return 1;
}

/* A reference to the runtime stand-in when it is loaded, by its SONAME or, for a library without
 * one, by the base name of its file. */
void *loaded_runtime() noexcept
{
    if (void *runtime = dlopen(runtime_name, RTLD_NOW | RTLD_NOLOAD)) {
        return runtime;
    }
    const char *path = nullptr;
    dl_iterate_phdr(match_runtime, &path);
    return path ? dlopen(path, RTLD_NOW | RTLD_NOLOAD) : nullptr;
}

/* Handles come only from the runtime stand-in, so while it is not loaded there is none to release.
 * The reference dlopen took keeps it mapped for as long as its function is kept. */
void release_handle(clr_handle handle) noexcept
{
    static FreeHandle free_handle = nullptr;
    if (free_handle == nullptr) {
        void *runtime = loaded_runtime();
        if (runtime == nullptr) {
            return;
        }
        free_handle = reinterpret_cast<FreeHandle>(dlsym(runtime, "standin_free_handle"));
        if (free_handle == nullptr) {
            dlclose(runtime);
            return;
        }
    }
    free_handle(handle);
}

void wrapper_dealloc(PyObject *self) noexcept
{
    clr_handle handle = reinterpret_cast<WrapperObject *>(self)->handle;
    if (handle != 0) {
        release_handle(handle);
    }
    Py_TYPE(self)->tp_free(self);
}

PyObject *wrapper_repr(PyObject *self) noexcept
{
    return PyUnicode_FromFormat("<%s handle=%zu>", Py_TYPE(self)->tp_name,
                                static_cast<size_t>(reinterpret_cast<WrapperObject *>(self)->handle));
}

/* Not constructible from Python: a wrapper is made only around a handle that .NET handed over.
 * Enum and Type derive from Object, as their .NET classes do. */
PyTypeObject object_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "kalvero.ostrix.Object",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_repr = wrapper_repr,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "A .NET object, by its handle.",
};

PyTypeObject enum_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "kalvero.ostrix.Enum",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "A .NET enumeration value, by its handle.",
    .tp_base = &object_type,
};

PyTypeObject type_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "kalvero.ostrix.Type",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "A .NET System.Type, by its handle.",
    .tp_base = &object_type,
};

/* Takes over handle; a handle of 0 (a .NET null) is None. */
PyObject *wrap_handle(PyTypeObject *type, clr_handle handle) noexcept
{
    if (handle == 0) {
        Py_RETURN_NONE;
    }
    WrapperObject *wrapper = PyObject_New(WrapperObject, type);
    if (wrapper == nullptr) {
        release_handle(handle); // it was handed over: nobody else will release it
        return nullptr;
    }
    wrapper->handle = handle;
    return reinterpret_cast<PyObject *>(wrapper);
}

PyObject *wrap_handle_as_object(clr_handle handle) noexcept
{
    return wrap_handle(&object_type, handle);
}

PyObject *wrap_handle_as_enum(clr_handle handle) noexcept
{
    return wrap_handle(&enum_type, handle);
}

PyObject *wrap_handle_as_type(clr_handle handle) noexcept
{
    return wrap_handle(&type_type, handle);
}

bool carries_marker(PyTypeObject *type) noexcept
{
    if (type->tp_dict == nullptr) {
        return false; // 3.12 keeps the dictionaries of built-in types elsewhere; none is a wrapper
    }
    PyObject *marker = PyDict_GetItemString(type->tp_dict, marker_name);
    return marker == Py_None || marker == Py_Ellipsis;
}

/* Whether the type's instances hold a handle right after the header: the layout comes from the
 * nearest static type of its bases, which must be a wrapper class itself (a marked built-in layout,
 * such as a dict subclass's, holds other data there). */
bool has_wrapper_layout(PyTypeObject *type) noexcept
{
    PyTypeObject *solid = type;
    while (solid != nullptr && (solid->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0) {
        solid = solid->tp_base;
    }
    return solid != nullptr && carries_marker(solid) && solid->tp_basicsize >= handle_end && solid->tp_itemsize == 0;
}

/* Any wrapper, ours or another module's: the marker in its class's own dictionary and the layout. */
int convert_to_object_handle(PyObject *object, clr_handle *handle) noexcept
{
    PyTypeObject *type = Py_TYPE(object);
    if (!carries_marker(type) || !has_wrapper_layout(type)) {
        return 0;
    }
    std::memcpy(handle, reinterpret_cast<const char *>(object) + handle_offset, sizeof *handle);
    return 1;
}

int convert_type_to_handle(PyObject *object, clr_handle *handle) noexcept
{
    if (Py_TYPE(object) != &type_type) {
        return 0;
    }
    *handle = reinterpret_cast<WrapperObject *>(object)->handle;
    return 1;
}

void *const object_table[] = {
    nullptr,
    standin::capsule_entry<PyObject *(*)(clr_handle)>(wrap_handle_as_object),
    standin::capsule_entry<ObjectConverter>(convert_to_object_handle),
};

void *const enum_table[] = {
    nullptr,
    standin::capsule_entry<EnumWrapper>(wrap_handle_as_enum),
};

void *const type_table[] = {
    nullptr,
    standin::capsule_entry<TypeWrapper>(wrap_handle_as_type),
    standin::capsule_entry<int (*)(PyObject *, clr_handle *)>(convert_type_to_handle),
};

int add_wrapper_type(PyObject *module, PyTypeObject *type) noexcept
{
    if (PyType_Ready(type) < 0 || PyDict_SetItemString(type->tp_dict, marker_name, Py_None) < 0) {
        return -1;
    }
    PyType_Modified(type);
    return standin::add_type(module, type);
}

PyModuleDef ostrix_module = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "kalvero.ostrix",
    .m_doc = "Stand-in of kalvero.ostrix: the .NET wrapper types and their handle services.",
    .m_size = -1,
};

} // namespace

KALVERO_MODULE_INIT PyInit_ostrix() noexcept
{
    standin::PyRef module = standin::PyRef::steal(standin::create_sibling_module(&ostrix_module));
    if (!module || add_wrapper_type(module.get(), &object_type) < 0 ||
        add_wrapper_type(module.get(), &enum_type) < 0 ||
        add_wrapper_type(module.get(), &type_type) < 0 ||
        standin::add_capsule(module.get(), KALVERO_CAPSULE_OBJECT, object_table) < 0 ||
        standin::add_capsule(module.get(), KALVERO_CAPSULE_ENUM, enum_table) < 0 ||
        standin::add_capsule(module.get(), KALVERO_CAPSULE_TYPE, type_table) < 0) {
        return nullptr;
    }
    return module.release();
}
