#include "api/string_array.hpp"

#include <Python.h>

#include "interop/string_view.hpp"

// The layout .NET reads: each entry points to a group holding one function pointer.
struct PyGenericCallbacks {
    const void *entries[3];
};

namespace kalvero {

namespace {

int32_t missing_item_status() noexcept
{
    return PyErr_ExceptionMatches(PyExc_IndexError) ? PY_STATUS_OUT_OF_RANGE : PY_STATUS_FAILED;
}

using ListItemAsString = int32_t(KALVERO_CLR_CALL *)(py_object, int32_t, StringView *);
using SequenceItemAsString = int32_t(KALVERO_CLR_CALL *)(py_object, int32_t, py_object *, StringView *);

const ListItemAsString kListGroup[] = {list_item_as_string};
const SequenceItemAsString kSequenceGroup[] = {sequence_item_as_string};

const PyGenericCallbacks kGenericCallbacks = {{kListGroup, kSequenceGroup, nullptr}};

}  // namespace

int32_t KALVERO_CLR_CALL list_item_as_string(py_object list, int32_t index, StringView *view) noexcept
{
    PyObject *item = PyList_GetItem(list, index);
    if (item == nullptr)
        return missing_item_status();
    return convert_to_string_view(item, view) ? PY_STATUS_OK : PY_STATUS_FAILED;
}

int32_t KALVERO_CLR_CALL sequence_item_as_string(py_object sequence, int32_t index, py_object *item,
                                                 StringView *view) noexcept
{
    PyObject *got = PySequence_GetItem(sequence, index);
    if (got == nullptr)
        return missing_item_status();
    if (!convert_to_string_view(got, view)) {
        Py_DECREF(got);
        return PY_STATUS_FAILED;
    }
    *item = got;
    return PY_STATUS_OK;
}

const PyGenericCallbacks *generic_callback_table() noexcept
{
    return &kGenericCallbacks;
}

}  // namespace kalvero
