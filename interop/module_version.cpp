#include "interop/module_version.hpp"

#include <structmember.h>

#include <cstring>

#include "interop/interned_names.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/sibling_services.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

SiblingServices sibling_services;

namespace {

// The object is immutable: the four numbers and the text are fixed when it is made.

VersionNumbers numbers_of(const ModuleVersionObject *v) noexcept
{
    return {v->major, v->minor, v->patch, v->sub};
}

void version_dealloc(PyObject *self) noexcept
{
    Py_XDECREF(reinterpret_cast<ModuleVersionObject *>(self)->text);
    Py_TYPE(self)->tp_free(self);
}

PyObject *version_repr(PyObject *self) noexcept
{
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name,
                                reinterpret_cast<ModuleVersionObject *>(self)->text);
}

PyObject *version_str(PyObject *self) noexcept
{
    PyObject *text = reinterpret_cast<ModuleVersionObject *>(self)->text;
    Py_INCREF(text);
    return text;
}

Py_hash_t version_hash_slot(PyObject *self) noexcept
{
    return version_hash(numbers_of(reinterpret_cast<ModuleVersionObject *>(self)));
}

PyObject *version_richcompare(PyObject *self, PyObject *other, int op) noexcept
{
    if (Py_TYPE(self) != &ModuleVersionType || Py_TYPE(other) != &ModuleVersionType)
        Py_RETURN_NOTIMPLEMENTED;
    const int order = compare_versions(numbers_of(reinterpret_cast<ModuleVersionObject *>(self)),
                                       numbers_of(reinterpret_cast<ModuleVersionObject *>(other)));
    Py_RETURN_RICHCOMPARE(order, 0, op);
}

PyObject *version_view(PyObject *self, void *) noexcept
{
    return version_str(self);
}

PyMemberDef version_members[] = {
    {"major", T_INT, offsetof(ModuleVersionObject, major), READONLY, nullptr},
    {"minor", T_INT, offsetof(ModuleVersionObject, minor), READONLY, nullptr},
    {"patch", T_INT, offsetof(ModuleVersionObject, patch), READONLY, nullptr},
    {"sub", T_INT, offsetof(ModuleVersionObject, sub), READONLY, nullptr},
    {nullptr},
};

PyGetSetDef version_getset[] = {
    {"view", version_view, nullptr, nullptr, nullptr},
    {nullptr},
};

// Whether objects of `type` surely have the version layout: our own type, or the static type that
// the sibling `module_name` publishes as its version type under its own name. Size alone proves
// nothing (a range iterator has the version object's size).
bool is_version_type(PyTypeObject *type, PyObject *published, const char *module_name) noexcept
{
    if (type == &ModuleVersionType)
        return true;
    if (reinterpret_cast<PyObject *>(type) != published || (type->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0 ||
        type->tp_basicsize != static_cast<Py_ssize_t>(sizeof(ModuleVersionObject)) || type->tp_itemsize != 0)
        return false;
    const std::size_t length = std::strlen(module_name);
    return std::strncmp(type->tp_name, module_name, length) == 0 &&
           std::strcmp(type->tp_name + length, "._ModuleVersionType") == 0;
}

// The object read at the version layout, or null when its type is not surely a version type or
// its text is no str.
const ModuleVersionObject *as_version_object(PyObject *object, PyObject *published, const char *module_name) noexcept
{
    if (!is_version_type(Py_TYPE(object), published, module_name))
        return nullptr;
    const auto *version = reinterpret_cast<const ModuleVersionObject *>(object);
    return version->text != nullptr && PyUnicode_Check(version->text) ? version : nullptr;
}

// The version type that a sibling publishes, or none.
PyRef published_version_type(PyObject *module) noexcept
{
    PyRef type = PyRef::steal(PyObject_GetAttrString(module, "_ModuleVersionType"));
    if (!type)
        PyErr_Clear();
    return type;
}

// Reads the version attribute `attribute` of `module`, replacing a failure by ImportError.
PyObject *read_version_attribute(PyObject *module, PyObject *attribute, const char *name,
                                 const char *shown_name) noexcept
{
    PyObject *value = PyObject_GetAttr(module, attribute);
    if (value == nullptr) {
        PyErr_Clear();
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module "
                     "found does not have '%s' attribute to check version compatibility.",
                     name, name, shown_name);
        return nullptr;
    }
    if (as_version_object(value, published_version_type(module).get(), name) == nullptr) {
        Py_DECREF(value);
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module "
                     "found has a '%s' attribute that is not a version object.",
                     name, name, shown_name);
        return nullptr;
    }
    return value;
}

// Imports the capsule and returns its table, or null with the capsule error chained.
void *const *import_capsule_table(const char *capsule) noexcept
{
    void *table = PyCapsule_Import(capsule, 0);
    if (table == nullptr) {
        raise_capsule_import_error(capsule);
        return nullptr;
    }
    return static_cast<void *const *>(table);
}

template <typename Entry>
Entry entry_of(void *const *table, int index) noexcept
{
    return reinterpret_cast<Entry>(table[index]);
}

}  // namespace

PyTypeObject ModuleVersionType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._ModuleVersionType",
    .tp_basicsize = sizeof(ModuleVersionObject),
    .tp_dealloc = version_dealloc,
    .tp_repr = version_repr,
    .tp_hash = version_hash_slot,
    .tp_str = version_str,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = version_richcompare,
    .tp_members = version_members,
    .tp_getset = version_getset,
};

PyObject *new_module_version(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                             const char *text) noexcept
{
    PyRef text_object = PyRef::steal(PyUnicode_FromString(text));
    if (!text_object)
        return nullptr;
    auto *version = PyObject_New(ModuleVersionObject, &ModuleVersionType);
    if (version == nullptr)
        return nullptr;
    version->major = major;
    version->minor = minor;
    version->patch = patch;
    version->sub = sub;
    version->text = text_object.release();
    return reinterpret_cast<PyObject *>(version);
}

int compare_with_version_object(const VersionNumbers &reference, const ModuleVersionObject *version) noexcept
{
    return compare_versions(reference, numbers_of(version));
}

PyObject *import_dependency(const char *importer, const char *name, const VersionNumbers &reference) noexcept
{
    PyRef module = PyRef::steal(PyImport_ImportModule(name));
    if (!module) {
        raise_import_error("Unable to import module dependencies. Cannot import the %s module. The module "
                           "not found or errors occurred while initializing it.",
                           name);
        return nullptr;
    }

    PyRef version = PyRef::steal(read_version_attribute(module.get(), interned.VERSION, name, "VERSION"));
    if (!version)
        return nullptr;
    const auto *installed = reinterpret_cast<const ModuleVersionObject *>(version.get());
    if (compare_with_version_object(reference, installed) == 1) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The %s module "
                     "found has a version ('%U') that is lower than the referenced version of that module "
                     "('%i.%i.%i.%i').",
                     name, name, installed->text, reference.major, reference.minor, reference.patch,
                     reference.sub);
        return nullptr;
    }

    PyRef threshold = PyRef::steal(read_version_attribute(
        module.get(), interned._BACKWARD_COMPATIBILITY_THRESHOLD, name, "BACKWARD_COMPATIBILITY_THRESHOLD"));
    if (!threshold)
        return nullptr;
    const auto *oldest = reinterpret_cast<const ModuleVersionObject *>(threshold.get());
    if (compare_with_version_object(reference, oldest) == -1) {
        PyErr_Format(PyExc_ImportError,
                     "Unable to import module dependencies. Cannot import the %s module. The installed "
                     "version of the module ('%U') is not compatible with the referenced vesion of the "
                     "module ('%i.%i.%i.%i'). The installed version of the module is not compatible with "
                     "the module versions < '%U'. Update dendend module '%s' to a latest version.",
                     name, installed->text, reference.major, reference.minor, reference.patch,
                     reference.sub, oldest->text, importer);
        return nullptr;
    }
    return module.release();
}

int import_sibling_capsules() noexcept
{
    {
        PyRef lumbra = PyRef::steal(import_dependency("_kalvero", "kalvero.lumbra", kLumbraReference));
        if (!lumbra)
            return -1;
        void *const *color = import_capsule_table(KALVERO_CAPSULE_COLOR);
        if (color == nullptr)
            return -1;
        sibling_services.color_converter = entry_of<ColorConverter>(color, 0);
        sibling_services.color_maker = entry_of<ColorMaker>(color, 1);
    }

    PyRef ostrix = PyRef::steal(import_dependency("_kalvero", "kalvero.ostrix", kOstrixReference));
    if (!ostrix)
        return -1;
    // Its Enum and Type derive from Object.
    add_sibling_wrapper_class(ostrix.get(), "Object");
    void *const *object = import_capsule_table(KALVERO_CAPSULE_OBJECT);
    if (object == nullptr)
        return -1;
    sibling_services.object_entry_1 = object[1];
    sibling_services.object_converter = entry_of<ObjectConverter>(object, 2);
    void *const *enumeration = import_capsule_table(KALVERO_CAPSULE_ENUM);
    if (enumeration == nullptr)
        return -1;
    sibling_services.enum_wrapper = entry_of<EnumWrapper>(enumeration, 1);
    void *const *type = import_capsule_table(KALVERO_CAPSULE_TYPE);
    if (type == nullptr)
        return -1;
    sibling_services.type_wrapper = entry_of<TypeWrapper>(type, 1);
    sibling_services.type_entry_2 = type[2];
    return 0;
}

}  // namespace kalvero
