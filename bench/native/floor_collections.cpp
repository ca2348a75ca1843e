// Floor of a .NET list: each slot converts its value the least way (an int crosses as a Variant of
// kind integer), calls the module's delegate and checks for a pending error. Delegates are bound
// at the first use.
#include <string>

#include "bench/native/floor.hpp"
#include "bench/native/standin_delegates.hpp"

namespace bench {

namespace {

struct ListDelegates {
    KaApi_SqLength length = nullptr;
    KaApi_SqGetItem get_item = nullptr;
    KaApi_SqGetItemNoCheck get_item_no_check = nullptr;
    KaApi_SqSetItem set_item = nullptr;
    KaApi_SqContains contains = nullptr;
    KaApi_Add add = nullptr;
    KaApi_GetEnumerator get_enumerator = nullptr;
    KaApi_MoveNext move_next = nullptr;
    ExchangeHost_FreeInstance free_instance = nullptr;
};

ListDelegates list;

constexpr const char *kCollection = "Kalvero.Tamrix.Interop.KaApiCntCollection";
constexpr const char *kList = "Kalvero.Tamrix.Interop.KaApiCntList";

bool bound() noexcept
{
    static bool done = false;
    if (done)
        return true;
    std::string error;
    done = bind_delegate(&list.length, kCollection, "SqLength", error) &&
           bind_delegate(&list.get_item, kList, "SqGetItem", error) &&
           bind_delegate(&list.get_item_no_check, kList, "SqGetItemNoCheck", error) &&
           bind_delegate(&list.set_item, kList, "SqSetItem", error) &&
           bind_delegate(&list.contains, kList, "SqContains", error) &&
           bind_delegate(&list.add, kList, "Add", error) &&
           bind_delegate(&list.get_enumerator, "Kalvero.Tamrix.Interop.KaApiEnumerable", "GetEnumerator", error) &&
           bind_delegate(&list.move_next, "Kalvero.Tamrix.Interop.KaApiEnumerator", "MoveNext", error) &&
           bind_delegate(&list.free_instance, exchange_host, "FreeInstance", error);
    if (!done)
        PyErr_SetString(PyExc_RuntimeError, error.c_str());
    return done;
}

bool to_variant(PyObject *value, Variant *variant) noexcept
{
    if (!PyLong_CheckExact(value)) {
        PyErr_SetString(PyExc_TypeError, "the floor takes int values only");
        return false;
    }
    *variant = {VARIANT_INTEGER, reinterpret_cast<uintptr_t>(value)};
    return true;
}

Py_ssize_t list_length(PyObject *self) noexcept
{
    const int32_t length = list.length(handle_of(self));
    return PyErr_Occurred() != nullptr ? -1 : length;
}

PyObject *list_item(PyObject *self, Py_ssize_t index) noexcept
{
    py_object item = nullptr;
    const int32_t status = list.get_item(handle_of(self), static_cast<int32_t>(index), &item);
    if (PyErr_Occurred() != nullptr || status != CLR_ITEM_OK) {
        Py_XDECREF(item);
        if (status == CLR_ITEM_OUT_OF_RANGE)
            PyErr_SetString(PyExc_IndexError, "list index out of range");
        return nullptr;
    }
    return item;
}

int list_ass_item(PyObject *self, Py_ssize_t index, PyObject *value) noexcept
{
    Variant variant;
    if (value == nullptr || !to_variant(value, &variant))
        return -1;
    const int32_t status = list.set_item(handle_of(self), static_cast<int32_t>(index), &variant);
    return PyErr_Occurred() != nullptr || status != CLR_ITEM_OK ? -1 : 0;
}

int list_contains(PyObject *self, PyObject *value) noexcept
{
    Variant variant;
    if (!to_variant(value, &variant))
        return -1;
    const int32_t found = list.contains(handle_of(self), &variant);
    return PyErr_Occurred() != nullptr ? -1 : found != 0;
}

PyObject *list_subscript(PyObject *self, PyObject *key) noexcept
{
    if (!PySlice_Check(key)) {
        const Py_ssize_t index = PyNumber_AsSsize_t(key, PyExc_IndexError);
        return index == -1 && PyErr_Occurred() != nullptr ? nullptr : list_item(self, index);
    }
    Py_ssize_t start, stop, step;
    const Py_ssize_t length = list_length(self);
    if (length < 0 || PySlice_Unpack(key, &start, &stop, &step) < 0)
        return nullptr;
    const Py_ssize_t count = PySlice_AdjustIndices(length, &start, &stop, step);
    PyObject *result = PyList_New(count);
    for (Py_ssize_t k = 0; result != nullptr && k < count; ++k) {
        PyObject *item = list.get_item_no_check(handle_of(self), static_cast<int32_t>(start + k * step));
        if (item == nullptr || PyErr_Occurred() != nullptr) {
            Py_XDECREF(item);
            Py_CLEAR(result);
            break;
        }
        PyList_SET_ITEM(result, k, item);
    }
    return result;
}

PyObject *list_append(PyObject *self, PyObject *value) noexcept
{
    Variant variant;
    if (!to_variant(value, &variant))
        return nullptr;
    list.add(handle_of(self), &variant);
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *iterator_next(PyObject *self) noexcept
{
    py_object item = nullptr;
    const int32_t status = list.move_next(handle_of(self), &item);
    if (PyErr_Occurred() != nullptr || status != CLR_MOVE_NEXT_ITEM) {
        Py_XDECREF(item);
        return nullptr;
    }
    return item;
}

void free_dealloc(PyObject *self) noexcept
{
    if (handle_of(self) != 0)
        list.free_instance(handle_of(self));
    Py_TYPE(self)->tp_free(self);
}

PyTypeObject floor_iterator_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.Iterator",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = free_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_iter = PyObject_SelfIter,
    .tp_iternext = iterator_next,
};

PyObject *list_iter(PyObject *self) noexcept
{
    TypedHandle enumerator = {0, 0};
    list.get_enumerator(handle_of(self), &enumerator);
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    if (floor_iterator_type.tp_flags & Py_TPFLAGS_READY || PyType_Ready(&floor_iterator_type) == 0) {
        PyObject *iterator = floor_iterator_type.tp_alloc(&floor_iterator_type, 0);
        if (iterator != nullptr) {
            reinterpret_cast<FloorObject *>(iterator)->handle = enumerator.handle;
            return iterator;
        }
    }
    list.free_instance(enumerator.handle);
    return nullptr;
}

PySequenceMethods list_sequence = {
    .sq_length = list_length,
    .sq_item = list_item,
    .sq_ass_item = list_ass_item,
    .sq_contains = list_contains,
};

PyMappingMethods list_mapping = {
    .mp_length = list_length,
    .mp_subscript = list_subscript,
};

PyMethodDef list_methods[] = {
    {"append", list_append, METH_O, nullptr},
    {nullptr},
};

// wrap_list(handle): a floor list owning the handle; binds the delegates first.
PyObject *wrap_list(PyObject *, PyObject *handle) noexcept
{
    const unsigned long long value = PyLong_AsUnsignedLongLong(handle);
    if (PyErr_Occurred() != nullptr || !bound())
        return nullptr;
    return floor_wrap(&floor_list_type, static_cast<clr_handle>(value));
}

}  // namespace

PyTypeObject floor_list_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.List",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = free_dealloc,
    .tp_as_sequence = &list_sequence,
    .tp_as_mapping = &list_mapping,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_iter = list_iter,
    .tp_methods = list_methods,
};

PyMethodDef floor_list_function = {"wrap_list", wrap_list, METH_O, nullptr};

}  // namespace bench
