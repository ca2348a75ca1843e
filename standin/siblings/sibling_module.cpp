#include "standin/siblings/sibling_module.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <structmember.h>

#define SIBLING_MODULE_NAME "kalvero." KALVERO_SIBLING
#define SIBLING_SETTING(what) "KALVERO_STANDIN_" KALVERO_SIBLING_UPPER "_" what

namespace standin {
namespace {

/* The sibling's version type: the ModuleVersionObject layout, immutable, made only here. */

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

PyMemberDef version_members[] = {
    {const_cast<char *>("major"), T_INT, offsetof(ModuleVersionObject, major), READONLY, nullptr},
    {const_cast<char *>("minor"), T_INT, offsetof(ModuleVersionObject, minor), READONLY, nullptr},
    {const_cast<char *>("patch"), T_INT, offsetof(ModuleVersionObject, patch), READONLY, nullptr},
    {const_cast<char *>("sub"), T_INT, offsetof(ModuleVersionObject, sub), READONLY, nullptr},
    {const_cast<char *>("view"), T_OBJECT, offsetof(ModuleVersionObject, text), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

static_assert(sizeof(int) == sizeof(int32_t), "T_INT reads the int32 fields");

PyTypeObject version_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = SIBLING_MODULE_NAME "._ModuleVersionType",
    .tp_basicsize = sizeof(ModuleVersionObject),
    .tp_dealloc = version_dealloc,
    .tp_repr = version_repr,
    .tp_str = version_str,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_members = version_members,
};

PyObject *new_module_version(const int32_t (&parts)[4], const char *text) noexcept
{
    PyRef text_object = PyRef::steal(PyUnicode_FromString(text));
    if (!text_object) {
        return nullptr;
    }
    ModuleVersionObject *version = PyObject_New(ModuleVersionObject, &version_type);
    if (version == nullptr) {
        return nullptr;
    }
    version->major = parts[0];
    version->minor = parts[1];
    version->patch = parts[2];
    version->sub = parts[3];
    version->text = text_object.release();
    return reinterpret_cast<PyObject *>(version);
}

/* "A.B.C.D": four signed 32-bit decimal integers, nothing else. */
bool parse_version(const char *text, int32_t (&parts)[4]) noexcept
{
    const char *at = text;
    for (int index = 0; index < 4; ++index) {
        if (index > 0 && *at++ != '.') {
            return false;
        }
        bool negative = *at == '-';
        at += negative;
        int64_t value = 0;
        const char *digits = at;
        for (; *at >= '0' && *at <= '9'; ++at) {
            value = value * 10 + (*at - '0');
            if (value > INT64_C(2147483648)) {
                return false;
            }
        }
        if (at == digits) {
            return false;
        }
        value = negative ? -value : value;
        if (value > INT32_MAX) {
            return false;
        }
        parts[index] = static_cast<int32_t>(value);
    }
    return *at == '\0';
}

/* The value of a version setting: a version object, or a plain str for "str:TEXT". Unset and empty
 * both mean the default. */
PyObject *version_setting(const char *variable, const char *default_text) noexcept
{
    const char *value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        value = default_text;
    }
    if (std::strncmp(value, "str:", 4) == 0) {
        return PyUnicode_DecodeFSDefault(value + 4);
    }
    int32_t parts[4];
    if (!parse_version(value, parts)) {
        PyErr_Format(PyExc_ValueError,
                     "%s must be 'A.B.C.D' (four 32-bit integers) or 'str:TEXT', not '%s'",
                     variable, value);
        return nullptr;
    }
    return new_module_version(parts, value);
}

/* Whether name is one of the comma-separated names of the OMIT setting. */
bool omitted(const char *name) noexcept
{
    const char *list = std::getenv(SIBLING_SETTING("OMIT"));
    if (list == nullptr) {
        return false;
    }
    std::size_t length = std::strlen(name);
    for (const char *item = list;; ++item) {
        const char *end = std::strchr(item, ',');
        std::size_t item_length = end ? static_cast<std::size_t>(end - item) : std::strlen(item);
        if (item_length == length && std::strncmp(item, name, length) == 0) {
            return true;
        }
        if (end == nullptr) {
            return false;
        }
        item = end;
    }
}

const char *last_part(const char *dotted) noexcept
{
    const char *dot = std::strrchr(dotted, '.');
    return dot ? dot + 1 : dotted;
}

} // namespace

int add_attribute(PyObject *module, const char *name, PyRef value) noexcept
{
    if (!value) {
        return -1;
    }
    if (omitted(name)) {
        return 0;
    }
    if (PyModule_AddObject(module, name, value.get()) < 0) {
        return -1;
    }
    value.release(); // the module owns it now
    return 0;
}

int add_type(PyObject *module, PyTypeObject *type) noexcept
{
    if (PyType_Ready(type) < 0) {
        return -1;
    }
    return add_attribute(module, last_part(type->tp_name),
                         PyRef::borrow(reinterpret_cast<PyObject *>(type)));
}

int add_capsule(PyObject *module, const char *capsule_name, void *const *table) noexcept
{
    void *pointer = const_cast<void **>(table);
    return add_attribute(module, last_part(capsule_name),
                         PyRef::steal(PyCapsule_New(pointer, capsule_name, nullptr)));
}

PyObject *create_sibling_module(PyModuleDef *def) noexcept
{
    PyRef module = PyRef::steal(PyModule_Create(def));
    if (!module || add_type(module.get(), &version_type) < 0 ||
        add_attribute(module.get(), "VERSION",
                      PyRef::steal(version_setting(SIBLING_SETTING("VERSION"), "24.5.3.0"))) < 0 ||
        add_attribute(module.get(), "_BACKWARD_COMPATIBILITY_THRESHOLD",
                      PyRef::steal(version_setting(SIBLING_SETTING("THRESHOLD"), "22.6.0.0"))) < 0) {
        return nullptr;
    }
    return module.release();
}

} // namespace standin
