#include "interop/wrappers.hpp"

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

// The wrapper types of other modules, known to have the wrapper layout; written during the import.
// A routine that releases handles as wrapper_dealloc does stands for the types that use it (the
// wrapper types of another copy of this code); a sibling's published wrapper class for itself and
// its subtypes, whose kind is their marker's.
struct ForeignWrapperDealloc {
    destructor dealloc;
    int32_t kind;
};
constexpr int kMaxForeign = 4;
ForeignWrapperDealloc foreign_deallocs[kMaxForeign];
int foreign_dealloc_count = 0;
PyTypeObject *foreign_bases[kMaxForeign];
int foreign_base_count = 0;

// Only types known to have the layout are read at it: a class that merely carries the marker (a
// marked dict or float subclass) keeps other data where the handle would be.
bool wrapper_kind_of(PyObject *object, int32_t *kind) noexcept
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
    for (int i = 0; i < foreign_dealloc_count; ++i) {
        if (dealloc == foreign_deallocs[i].dealloc) {
            *kind = foreign_deallocs[i].kind;
            return true;
        }
    }
    for (int i = 0; i < foreign_base_count; ++i)
        if (PyType_IsSubtype(Py_TYPE(object), foreign_bases[i]))
            return read_clr_host_marker(object, kind);
    return false;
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

PyObject *wrap_handle_for_service(clr_handle handle, PyTypeObject *type)
{
    PyObject *wrapper = type->tp_new(type, nullptr, nullptr);
    if (wrapper == nullptr) {
        release_handle(handle);
        return nullptr;
    }
    reinterpret_cast<WrapperObject *>(wrapper)->handle = handle;
    return wrapper;
}

PyObject *wrap_handle_as_type(clr_handle handle, PyTypeObject *type)
{
    if (handle == 0)
        Py_RETURN_NONE;
    return wrap_handle_for_service(handle, type);
}

PyObject *wrap_typed_handle(const TypedHandle *typed, PyTypeObject *requested)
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

void add_foreign_wrapper_dealloc(destructor dealloc, int32_t kind) noexcept
{
    for (int i = 0; i < foreign_dealloc_count; ++i)
        if (foreign_deallocs[i].dealloc == dealloc)
            return;
    if (foreign_dealloc_count < kMaxForeign)
        foreign_deallocs[foreign_dealloc_count++] = {dealloc, kind};
}

void add_sibling_wrapper_class(PyObject *module, const char *name) noexcept
{
    PyObject *found = PyObject_GetAttrString(module, name);
    if (found == nullptr) {
        PyErr_Clear();
        return;
    }
    // Kept for the life of the process. A sibling's wrapper classes are static types that carry
    // the marker in their own dictionary; anything else is not taken for one.
    auto *type = reinterpret_cast<PyTypeObject *>(found);
    int32_t kind;
    if (!PyType_Check(found) || (type->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0 || !type_clr_host_marker(type, &kind)) {
        Py_DECREF(found);
        return;
    }
    for (int i = 0; i < foreign_base_count; ++i) {
        if (foreign_bases[i] == type) {
            Py_DECREF(found);
            return;
        }
    }
    if (foreign_base_count < kMaxForeign)
        foreign_bases[foreign_base_count++] = type;
    else
        Py_DECREF(found);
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

void wrapper_dealloc(PyObject *self)
{
    release_through(exchange_host_table.FreeInstance, std::exchange(reinterpret_cast<WrapperObject *>(self)->handle, 0));
    Py_TYPE(self)->tp_free(self);
}

void struct_wrapper_dealloc(PyObject *self)
{
    release_through(exchange_host_table.FreeInstanceOfStc,
                    std::exchange(reinterpret_cast<WrapperObject *>(self)->handle, 0));
    Py_TYPE(self)->tp_free(self);
}

PyObject *wrapper_richcompare(PyObject *self, PyObject *other, int op)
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

Py_hash_t wrapper_hash(PyObject *self)
{
    const auto hash = clr_call(object_host_table.GetHashOfObj, handle_of(self));
    if (hash.failed)
        return -1;
    return hash.value == -1 ? -2 : hash.value;
}

PyObject *api_object_repr(PyObject *self)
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

PyObject *wrapper_get_type(PyObject *self, PyObject *)
{
    clr_handle type = 0;
    const auto rc = clr_call(object_host_table.GetObjType, handle_of(self), &type);
    return handed_over("GetObjType", rc, type, sibling_services.type_wrapper);
}

}  // namespace kalvero
