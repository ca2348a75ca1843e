#include "api/string_array.hpp"

#include <Python.h>

#include "interop/clr_call.hpp"
#include "interop/pyref.hpp"
#include "interop/string_view.hpp"
#include "interop/wrappers.hpp"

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

constexpr const char kStringArrayClass[] = "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC";

constexpr DelegateBinding<StringArrayTable> kStringArrayBindings[] = {
    {"btp_IsAssignable", store_delegate<&StringArrayTable::btp_IsAssignable>},
};

constinit StringArrayTable string_array_table{};

int refuse_names(PyObject *object) noexcept
{
    PyErr_Format(PyExc_TypeError, "can't build Array value from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

bool is_sized_sequence(PyObject *object) noexcept
{
    const PySequenceMethods *sequence = Py_TYPE(object)->tp_as_sequence;
    return PySequence_Check(object) && sequence != nullptr && sequence->sq_length != nullptr;
}

void store_names(StringArrayArg *names, int32_t kind, uintptr_t value) noexcept
{
    names->kind = kind;
    names->value = value;
}

}  // namespace

const StringArrayTable &StringArray_delegates() noexcept
{
    static const bool bound = bind_generated_table(string_array_table, kStringArrayClass, kStringArrayBindings);
    (void)bound;
    return string_array_table;
}

const GeneratedReadiness &StringArray_readiness() noexcept
{
    static const GeneratedReadiness readiness = own_readiness(StringArray_delegates());
    return readiness;
}

int StringArray_convert(PyObject *object, void *record)
{
    auto *names = static_cast<StringArrayArg *>(record);
    if (object == Py_None) {
        store_names(names, STRING_ARRAY_ARG_HANDLE, 0);
        return 1;
    }
    clr_handle handle = 0;
    if (convert_to_object_handle(object, &handle)) {
        if (raise_if_not_ready(StringArray_readiness()))
            return 0;
        const auto assignable = clr_call(StringArray_delegates().btp_IsAssignable, handle);
        if (assignable.failed)
            return 0;
        if (assignable.value == 0)
            return refuse_names(object);
        store_names(names, STRING_ARRAY_ARG_HANDLE, handle);
        return 1;
    }
    if (PyList_Check(object)) {
        store_names(names, STRING_ARRAY_ARG_LIST, reinterpret_cast<uintptr_t>(object));
        return 1;
    }
    if (is_sized_sequence(object)) {
        store_names(names, STRING_ARRAY_ARG_SEQUENCE, reinterpret_cast<uintptr_t>(object));
        return 1;
    }
    return refuse_names(object);
}

Fit StringArray_fits(PyObject *object) noexcept
{
    if (object == Py_None)
        return Fit::accepted;
    clr_handle handle = 0;
    if (convert_to_object_handle(object, &handle))
        return StringArray_readiness().failed ? Fit::refused : Fit::unknown;
    return PyList_Check(object) || is_sized_sequence(object) ? Fit::accepted : Fit::refused;
}

int32_t KALVERO_CLR_CALL list_item_as_string(py_object list, int32_t index, StringView *view)
{
    PyObject *item = PyList_GetItem(list, index);
    if (item == nullptr)
        return missing_item_status();
    return convert_to_string_view(item, view) ? PY_STATUS_OK : PY_STATUS_FAILED;
}

int32_t KALVERO_CLR_CALL sequence_item_as_string(py_object sequence, int32_t index, py_object *item,
                                                 StringView *view)
{
    // As the sequence services do: CPython reads a negative index's sequence again after __len__.
    const PyRef held = PyRef::borrow(sequence);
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
