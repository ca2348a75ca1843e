#include "interop/wrappers.hpp"

#include <structmember.h>

#include <utility>

#include "host/exchange_host.hpp"
#include "host/object_host.hpp"
#include "interop/class_markers.hpp"
#include "interop/clr_call.hpp"
#include "interop/interned_names.hpp"
#include "interop/sibling_services.hpp"
#include "interop/type_registry.hpp"

namespace kalvero {

namespace {

constexpr Py_ssize_t kHandleOffset = offsetof(WrapperObject, handle);
constexpr Py_ssize_t kHandleEnd = kHandleOffset + Py_ssize_t{sizeof(clr_handle)};

bool overlaps_handle(Py_ssize_t offset) noexcept
{
    return offset + Py_ssize_t{sizeof(void *)} > kHandleOffset && offset < kHandleEnd;
}

// A marked class is read at the wrapper layout only when that layout is really there: a plain
// Python class that merely carries the marker keeps its dictionary, its weak references or a slot
// where the handle would be read.
bool has_wrapper_layout(PyTypeObject *type) noexcept
{
    if (type->tp_basicsize < kHandleEnd || type->tp_itemsize != 0)
        return false;
    Py_ssize_t dict_offset = type->tp_dictoffset;
#ifdef Py_TPFLAGS_MANAGED_DICT
    if ((type->tp_flags & Py_TPFLAGS_MANAGED_DICT) != 0)
        dict_offset = 0;  // kept before the object header
#endif
    if (dict_offset < 0)
        dict_offset += type->tp_basicsize;
    if ((dict_offset > 0 && overlaps_handle(dict_offset)) ||
        (type->tp_weaklistoffset > 0 && overlaps_handle(type->tp_weaklistoffset)))
        return false;
    PyObject *mro = type->tp_mro;
    for (Py_ssize_t i = 0; mro != nullptr && i < PyTuple_GET_SIZE(mro); ++i) {
        const auto *base = reinterpret_cast<PyTypeObject *>(PyTuple_GET_ITEM(mro, i));
        for (const PyMemberDef *member = base->tp_members; member != nullptr && member->name != nullptr; ++member)
            if (overlaps_handle(member->offset))
                return false;
    }
    return true;
}

// The marker kind of a class whose instances can be read at the wrapper layout.
bool wrapper_kind_of(PyObject *object, int32_t *kind) noexcept
{
    return read_clr_host_marker(object, kind) && has_wrapper_layout(Py_TYPE(object));
}

// Releasing reports nothing: an error pending before stays, and one raised by the release goes to
// the unraisable hook.
void release_through(ExchangeHost_FreeInstance free_instance, clr_handle handle)
{
    if (handle == 0)
        return;
    if (!clr_error_pending()) {
        if (clr_call(free_instance, handle).failed)
            PyErr_WriteUnraisable(nullptr);
        return;
    }
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (clr_call(free_instance, handle).failed)
        PyErr_WriteUnraisable(nullptr);
    PyErr_Restore(type, value, traceback);
}

}  // namespace

void release_handle(clr_handle handle)
{
    release_through(exchange_host_table.FreeInstance, handle);
}

PyObject *raise_silent_failure(const char *call) noexcept
{
    PyErr_Format(PyExc_SystemError, "%s reported a failure without an error", call);
    return nullptr;
}

PyObject *wrap_handle_as_type(clr_handle handle, PyTypeObject *type) noexcept
{
    if (handle == 0)
        Py_RETURN_NONE;
    PyObject *wrapper = type->tp_new(type, nullptr, nullptr);
    if (wrapper == nullptr) {
        release_handle(handle);
        return nullptr;
    }
    reinterpret_cast<WrapperObject *>(wrapper)->handle = handle;
    return wrapper;
}

PyObject *wrap_typed_handle(const TypedHandle *typed, PyTypeObject *requested) noexcept
{
    if (typed->handle == 0)
        Py_RETURN_NONE;
    PyTypeObject *registered = find_type_by_ref(typed);
    // Asking .NET for the type's name can fail; the handle is ours to release then.
    if (clr_error_pending()) {
        release_handle(typed->handle);
        return nullptr;
    }
    PyTypeObject *chosen =
        registered != nullptr && has_implicit_interface(registered, requested) ? registered : requested;
    return wrap_handle_as_type(typed->handle, chosen);
}

bool get_wrapper_kind(PyObject *object, int32_t *kind) noexcept
{
    const destructor dealloc = Py_TYPE(object)->tp_dealloc;
    if (dealloc == wrapper_dealloc) {
        *kind = HANDLE_KIND_OBJECT;
        return true;
    }
    if (dealloc == struct_wrapper_dealloc) {
        *kind = HANDLE_KIND_VALUE;
        return true;
    }
    return false;
}

bool is_instance_of_type(PyObject *object, PyTypeObject *type) noexcept
{
    return Py_TYPE(object) == type || PyType_IsSubtype(Py_TYPE(object), type);
}

int convert_to_handle_or_none(PyObject *object, void *handle_arg) noexcept
{
    auto *arg = static_cast<HandleArg *>(handle_arg);
    if (object == Py_None) {
        arg->handle_kind = HANDLE_KIND_OBJECT;
        arg->handle = 0;
        return 1;
    }
    return convert_to_handle(object, handle_arg);
}

int convert_to_handle(PyObject *object, void *handle_arg) noexcept
{
    int32_t kind;
    if (!wrapper_kind_of(object, &kind))
        return 0;
    auto *arg = static_cast<HandleArg *>(handle_arg);
    arg->handle_kind = kind;
    arg->handle = handle_of(object);
    return 1;
}

int convert_to_object_handle(PyObject *object, void *handle) noexcept
{
    int32_t kind;
    if (!wrapper_kind_of(object, &kind) || kind != HANDLE_KIND_OBJECT)
        return 0;
    *static_cast<clr_handle *>(handle) = handle_of(object);
    return 1;
}

void wrapper_dealloc(PyObject *self) noexcept
{
    release_through(exchange_host_table.FreeInstance, std::exchange(reinterpret_cast<WrapperObject *>(self)->handle, 0));
    Py_TYPE(self)->tp_free(self);
}

void struct_wrapper_dealloc(PyObject *self) noexcept
{
    release_through(exchange_host_table.FreeInstanceOfStc,
                    std::exchange(reinterpret_cast<WrapperObject *>(self)->handle, 0));
    Py_TYPE(self)->tp_free(self);
}

PyObject *wrapper_richcompare(PyObject *self, PyObject *other, int op) noexcept
{
    if (op != Py_EQ && op != Py_NE)
        Py_RETURN_NOTIMPLEMENTED;
    if (other == self)
        return PyBool_FromLong(op == Py_EQ);
    HandleArg arg = {0, 0};
    if (!convert_to_handle_or_none(other, &arg))
        Py_RETURN_NOTIMPLEMENTED;
    const auto equal = clr_call(object_host_table.IsEqualsOfObj, handle_of(self), &arg);
    if (equal.failed)
        return nullptr;
    return PyBool_FromLong(op == Py_EQ ? equal.value == 1 : equal.value == 0);
}

Py_hash_t wrapper_hash(PyObject *self) noexcept
{
    const auto hash = clr_call(object_host_table.GetHashOfObj, handle_of(self));
    if (hash.failed)
        return -1;
    return hash.value == -1 ? -2 : hash.value;
}

PyObject *api_object_repr(PyObject *self) noexcept
{
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    const bool pending = clr_error_pending();
    if (pending)
        PyErr_Fetch(&type, &value, &traceback);

    py_object text = nullptr;
    PyObject *result = nullptr;
    const auto stored = clr_call(object_host_table.ToStringOfObj, handle_of(self), &text);
    if (stored.value == 1 && text != nullptr && !stored.failed) {
        result = text;
    } else {
        // A text stored with a failure is still ours to release.
        Py_XDECREF(text);
        if (!stored.failed)
            result = PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, self);
    }

    if (pending) {
        if (PyErr_Occurred() != nullptr)
            PyErr_WriteUnraisable(interned.FormatCallbackException);
        PyErr_Restore(type, value, traceback);
    }
    return result;
}

int wrapper_init_unavailable(PyObject *, PyObject *, PyObject *) noexcept
{
    PyErr_SetString(PyExc_TypeError, "type has no available constructor");
    return -1;
}

PyObject *wrapper_get_type(PyObject *self, PyObject *) noexcept
{
    clr_handle type = 0;
    const auto rc = clr_call(object_host_table.GetObjType, handle_of(self), &type);
    return handed_over("GetObjType", rc, type, sibling_services.type_wrapper);
}

}  // namespace kalvero
