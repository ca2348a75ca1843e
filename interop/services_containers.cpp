// Groups 2 and 4 to 7 of the service tables: buffers lent to .NET, and Python iterators, lists and
// sequences walked and built by .NET. Items marked consumed in the contract are released on every
// path, exactly once. Not noexcept where Python code can run (__len__, __getitem__, __eq__, list
// methods of subclasses, __buffer__, buffer releases): a forced unwind of the thread must pass
// through.
//
// .NET may hand a service an object that it borrows from a container which Python code can change.
// A service that runs Python code on such an object holds it (a reference of its own) until it is
// done with it, CPython's own code after the hook included.
#include <Python.h>

#include <climits>
#include <cstring>

#include "interop/converters.hpp"
#include "interop/filled_slots.hpp"
#include "interop/interned_names.hpp"
#include "interop/interop_types.hpp"
#include "interop/pyref.hpp"
#include "interop/service_tables.hpp"
#include "interop/variants.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

namespace {

// A length or index that .NET takes as int32: beyond it is an error, never a narrowed value.
int32_t length32(Py_ssize_t length)
{
    if (length < 0)
        return -1;
    if (length > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "length too large for a 32-bit count");
        return -1;
    }
    return static_cast<int32_t>(length);
}

int32_t status_of_missing_item()
{
    return PyErr_ExceptionMatches(PyExc_IndexError) ? PY_STATUS_OUT_OF_RANGE : PY_STATUS_FAILED;
}

// Calls a method of the list by its interned name; the result is dropped.
int32_t call_list_method(PyObject *list, PyObject *name, PyObject *argument)
{
    const PyRef held = PyRef::borrow(list);
    const PyRef result = PyRef::steal(PyObject_CallMethodObjArgs(list, name, argument, nullptr));
    return result ? PY_STATUS_OK : PY_STATUS_FAILED;
}

// ---- Group 2 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL buffer_struct_size() noexcept
{
    return static_cast<int32_t>(sizeof(Py_buffer));
}

void KALVERO_CLR_CALL init_buffer(void *buffer) noexcept
{
    std::memset(buffer, 0, sizeof(Py_buffer));
}

int32_t KALVERO_CLR_CALL get_buffer(py_object object, void *buffer, BufferSpan *span)
{
    // CPython takes the object for the view after a __buffer__ that may have dropped it.
    const PyRef held = PyRef::borrow(object);
    return get_contiguous_buffer(object, static_cast<Py_buffer *>(buffer), span);
}

void KALVERO_CLR_CALL release_buffer(void *buffer)
{
    PyBuffer_Release(static_cast<Py_buffer *>(buffer));
}

constexpr PyBufferServices kBufferServices = {
    .buffer_struct_size = buffer_struct_size,
    .init_buffer = init_buffer,
    .get_buffer = get_buffer,
    .release_buffer = release_buffer,
};

// ---- Group 4 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL iterator_next(py_object iterator, py_object *item, Variant *variant)
{
    // An object without a next slot would be called through a null pointer.
    if (!PyIter_Check(iterator)) {
        PyErr_Format(PyExc_TypeError, "No iterator in '%s'", Py_TYPE(iterator)->tp_name);
        return PY_ITER_FAILED;
    }
    const PyRef held = PyRef::borrow(iterator);
    PyRef next = PyRef::steal(PyIter_Next(iterator));
    if (PyErr_Occurred() != nullptr)
        return PY_ITER_FAILED;
    if (!next)
        return PY_ITER_END;
    if (!convert_to_variant(next.get(), variant))
        return PY_ITER_FAILED;
    *item = next.release();
    return PY_ITER_ITEM;
}

constexpr PyIteratorServices kIteratorServices = {.iterator_next = iterator_next};

// ---- Group 5 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL list_length32(py_object list)
{
    return length32(PyList_Size(list));
}

int64_t KALVERO_CLR_CALL list_length64(py_object list)
{
    return PyList_Size(list);
}

int32_t KALVERO_CLR_CALL list_pop_discard(py_object list, int32_t index)
{
    const PyRef position = PyRef::steal(PyLong_FromLong(index));
    if (!position)
        return PY_STATUS_FAILED;
    const int32_t status = call_list_method(list, interned.pop, position.get());
    return status == PY_STATUS_OK ? status : status_of_missing_item();
}

int32_t KALVERO_CLR_CALL list_clear(py_object list)
{
    return call_list_method(list, interned.clear, nullptr);
}

// A length by __len__.
Py_ssize_t held_length(PyObject *object, Py_ssize_t (*length)(PyObject *))
{
    const PyRef held = PyRef::borrow(object);
    return length(object);
}

int32_t KALVERO_CLR_CALL sequence_length32(py_object sequence)
{
    return length32(held_length(sequence, PySequence_Size));
}

int64_t KALVERO_CLR_CALL sequence_length64(py_object sequence)
{
    return held_length(sequence, PySequence_Size);
}

py_object KALVERO_CLR_CALL get_iterator(py_object object)
{
    // The iteration slot is asked directly, so that one answering a non-iterator gets this
    // module's message; objects without it iterate as sequences.
    const getiterfunc iter = Py_TYPE(object)->tp_iter;
    if (iter == nullptr)
        return PyObject_GetIter(object);
    // Held: its __iter__ may drop the last other reference, and the message names its type.
    const PyRef held = PyRef::borrow(object);
    PyRef iterator = PyRef::steal(iter(object));
    if (!iterator)
        return nullptr;
    if (!PyIter_Check(iterator.get())) {
        PyErr_Format(PyExc_TypeError, "No iterator in '%s'", Py_TYPE(object)->tp_name);
        return nullptr;
    }
    return iterator.release();
}

int32_t KALVERO_CLR_CALL object_length(py_object object)
{
    return length32(held_length(object, PyObject_Length));
}

py_object *KALVERO_CLR_CALL new_list32(int32_t count, py_object *list)
{
    return new_list_for_net(count, list);
}

py_object *KALVERO_CLR_CALL new_list64(int64_t count, py_object *list)
{
    if (count > PY_SSIZE_T_MAX) {
        *list = nullptr;
        PyErr_SetString(PyExc_OverflowError, "count too large for a list");
        return nullptr;
    }
    return new_list_for_net(static_cast<Py_ssize_t>(count), list);
}

int32_t KALVERO_CLR_CALL read_char(py_object text, py_object *holder, int32_t *count, const clr_char16 **units)
{
    if (!PyUnicode_Check(text)) {
        PyErr_Format(PyExc_TypeError, "can't build Char from '%s'", Py_TYPE(text)->tp_name);
        return 0;
    }
#if PY_VERSION_HEX < 0x030C0000
    if (PyUnicode_READY(text) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
#endif
    PyRef encoded = PyRef::steal(PyUnicode_AsUTF16String(text));
    if (!encoded) {
        if (PyErr_Occurred() == nullptr)
            PyErr_SetString(PyExc_TypeError, "cannot convert unicode object to byte string");
        return 0;
    }
    if (!PyBytes_Check(encoded.get())) {
        PyErr_Format(PyExc_TypeError, "converted string must be bytes-like object, not '%s'",
                     Py_TYPE(encoded.get())->tp_name);
        return 0;
    }
    // The encoder writes a byte-order mark first.
    const int32_t code_units = length32((PyBytes_GET_SIZE(encoded.get()) - 2) / 2);
    if (code_units < 0)
        return 0;
    *count = code_units;
    *units = reinterpret_cast<const clr_char16 *>(PyBytes_AS_STRING(encoded.get()) + 2);
    *holder = encoded.release();
    return 1;
}

constexpr PyListServices kListServices = {
    .list_length32 = list_length32,
    .list_length64 = list_length64,
    .list_pop_discard = list_pop_discard,
    .list_clear = list_clear,
    .sequence_length32 = sequence_length32,
    .sequence_length64 = sequence_length64,
    .get_iterator = get_iterator,
    .object_length = object_length,
    .new_list32 = new_list32,
    .new_list64 = new_list64,
    .read_char = read_char,
};

// ---- Group 6 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL list_get_item(py_object list, int32_t index, Variant *item)
{
    PyObject *got = PyList_GetItem(list, index);
    if (got == nullptr)
        return status_of_missing_item();
    // The conversion's instance tests can run Python code that takes the item out of the list.
    const PyRef held = PyRef::borrow(got);
    if (!convert_to_variant(got, item))
        return PY_STATUS_FAILED;
    // The Variant borrows the item: one that nothing but this call holds any longer would be
    // freed before .NET reads it.
    if (Py_REFCNT(got) == 1) {
        PyErr_SetString(PyExc_RuntimeError, "list item was released while it was read");
        return PY_STATUS_FAILED;
    }
    return PY_STATUS_OK;
}

int32_t KALVERO_CLR_CALL list_set_item(py_object list, int32_t index, py_object item)
{
    // Takes over the item whatever happens.
    if (PyList_SetItem(list, index, item) == 0)
        return PY_STATUS_OK;
    return status_of_missing_item();
}

int32_t KALVERO_CLR_CALL list_append(py_object list, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    const Py_ssize_t size = PyList_Size(list);
    if (size < 0)
        return -1;
    if (size >= INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "length too large for a 32-bit count");
        return -1;
    }
    if (PyList_Append(list, item) < 0)
        return -1;
    return static_cast<int32_t>(size + 1);
}

int32_t KALVERO_CLR_CALL list_insert(py_object list, int32_t index, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    return PyList_Insert(list, index, item) == 0 ? PY_STATUS_OK : PY_STATUS_FAILED;
}

int32_t KALVERO_CLR_CALL list_remove(py_object list, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    return call_list_method(list, interned.remove, item);
}

// A contains answer from an index found by a scan: 1 found, 0 absent (-1), -1 failure (-2).
int32_t contains_by_index(int32_t index) noexcept
{
    return index >= 0 ? 1 : index == -1 ? 0 : -1;
}

// The answer of the list's index() for the item: null when absent (ValueError cleared, *failed
// false) or on failure (*failed true, the error pending).
PyRef find_in_list(PyObject *list, PyObject *item, bool *failed)
{
    const PyRef held = PyRef::borrow(list);
    PyRef found = PyRef::steal(PyObject_CallMethodObjArgs(list, interned.index, item, nullptr));
    *failed = !found && !PyErr_ExceptionMatches(PyExc_ValueError);
    if (!found && !*failed)
        PyErr_Clear();
    return found;
}

int32_t KALVERO_CLR_CALL list_contains(py_object list, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    // Found is found, whatever a subclass's index() answered.
    bool failed = false;
    const PyRef found = find_in_list(list, item, &failed);
    return found ? 1 : failed ? -1 : 0;
}

// The index, -1 when absent, -2 on failure.
int32_t KALVERO_CLR_CALL list_index(py_object list, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    bool failed = false;
    const PyRef found = find_in_list(list, item, &failed);
    if (!found)
        return failed ? -2 : -1;
    int32_t index = 0;
    return convert_to_index(found.get(), &index) ? index : -2;
}

py_object *KALVERO_CLR_CALL store_item(py_object *items, int32_t index, py_object item) noexcept
{
    store_item_for_net(items, index, item);
    return items;
}

py_object KALVERO_CLR_CALL make_ilist_wrapper(clr_handle handle)
{
    return wrap_handle_for_service(handle, &IListWrapperType);
}

py_object KALVERO_CLR_CALL make_arraylist_wrapper(clr_handle handle)
{
    return wrap_handle_for_service(handle, &ArrListWrapperType);
}

py_object KALVERO_CLR_CALL make_array_wrapper(clr_handle handle)
{
    return wrap_handle_for_service(handle, &ArrayWrapperType);
}

constexpr PyListItemServices kListItemServices = {
    .list_get_item = list_get_item,
    .list_set_item = list_set_item,
    .list_append = list_append,
    .list_insert = list_insert,
    .list_remove = list_remove,
    .list_contains = list_contains,
    .list_index = list_index,
    .store_item = store_item,
    .make_ilist_wrapper = make_ilist_wrapper,
    .make_arraylist_wrapper = make_arraylist_wrapper,
    .make_array_wrapper = make_array_wrapper,
};

// ---- Group 7 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL sequence_get_item(py_object sequence, int32_t index, Variant *item)
{
    // CPython reads a negative index's sequence again after its __len__.
    const PyRef held = PyRef::borrow(sequence);
    PyRef got = PyRef::steal(PySequence_GetItem(sequence, index));
    if (!got)
        return status_of_missing_item();
    if (!convert_to_variant(got.get(), item))
        return PY_STATUS_FAILED;
    if (item->kind != VARIANT_OBJECT_HANDLE && item->kind != VARIANT_VALUE_HANDLE) {
        (void)got.release();  // travels with the Variant
        return PY_STATUS_OK;
    }
    // A handle kind carries no object to give back: the wrapper stays borrowed from the sequence.
    // One that only this access keeps alive would release its handle before .NET reads it.
    if (Py_REFCNT(got.get()) == 1) {
        PyErr_SetString(PyExc_TypeError, "sequence item is a .NET wrapper that nothing else holds");
        return PY_STATUS_FAILED;
    }
    return PY_STATUS_OK;
}

// The scan of sequence_contains and sequence_index: the index of the first item equal to `item`,
// -1 when none is, -2 on failure. The length is read before every step, or once.
int32_t scan_sequence(PyObject *sequence, PyObject *item, bool length_each_step)
{
    // Its items' __eq__ may drop the last other reference to the sequence between the steps.
    const PyRef held = PyRef::borrow(sequence);
    Py_ssize_t length = PySequence_Size(sequence);
    for (Py_ssize_t i = 0;; ++i) {
        if (length_each_step && i > 0)
            length = PySequence_Size(sequence);
        if (length < 0)
            return -2;
        if (i >= length)
            return -1;
        const PyRef got = PyRef::steal(PySequence_GetItem(sequence, i));
        if (!got) {
            if (PyErr_Occurred() == nullptr)
                PyErr_SetString(PyExc_IndexError, "item is null");
            return -2;
        }
        const int equal = PyObject_RichCompareBool(got.get(), item, Py_EQ);
        if (equal < 0)
            return -2;
        if (equal > 0) {
            const int32_t index = length32(i);
            return index >= 0 ? index : -2;
        }
    }
}

int32_t KALVERO_CLR_CALL sequence_contains(py_object sequence, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    return contains_by_index(scan_sequence(sequence, item, true));
}

int32_t KALVERO_CLR_CALL sequence_index(py_object sequence, py_object item)
{
    const PyRef consumed = PyRef::steal(item);
    return scan_sequence(sequence, item, false);
}

constexpr PySequenceServices kSequenceServices = {
    .sequence_get_item = sequence_get_item,
    .sequence_contains = sequence_contains,
    .sequence_index = sequence_index,
};

}  // namespace

const PyBufferServices *buffer_services_group() noexcept
{
    return &kBufferServices;
}

const PyIteratorServices *iterator_services_group() noexcept
{
    return &kIteratorServices;
}

const PyListServices *list_services_group() noexcept
{
    return &kListServices;
}

const PyListItemServices *list_item_services_group() noexcept
{
    return &kListItemServices;
}

const PySequenceServices *sequence_services_group() noexcept
{
    return &kSequenceServices;
}

}  // namespace kalvero
