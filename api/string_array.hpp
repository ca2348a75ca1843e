// String-array arguments: .NET reads the items of a Python list or sequence of names, one at a
// time while the call runs, through the generic callback table.
#pragma once

#include <Python.h>

#include "api/argument_fit.hpp"
#include "api/generated_table.hpp"
#include "host/interop_contract.h"

namespace kalvero {

// "O&" converter into a StringArrayArg: None (a null array), a wrapped .NET string array, a list,
// or another sequence with a length. Items are not looked at: .NET reads them during the call.
int StringArray_convert(PyObject *object, void *names);
// What StringArray_convert would answer, without raising or asking .NET.
Fit StringArray_fits(PyObject *object) noexcept;

// The one-method binding of "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC" that tells whether a
// wrapped .NET object is a string array, and its readiness (that table alone).
struct StringArrayTable : GeneratedTableHead {
    TmxCs_btp_IsAssignable btp_IsAssignable = nullptr;
};
const StringArrayTable &StringArray_delegates() noexcept;
const GeneratedReadiness &StringArray_readiness() noexcept;

// 0 filled; -2 index out of range (IndexError pending); -1 other failure (error pending).
int32_t KALVERO_CLR_CALL list_item_as_string(py_object list, int32_t index, StringView *view);
// As above; on success *item receives the new reference the view points into, owned by .NET.
int32_t KALVERO_CLR_CALL sequence_item_as_string(py_object sequence, int32_t index, py_object *item,
                                                 StringView *view);

// The table handed to .NET at start-up: entries pointing to one-function groups, then null.
const PyGenericCallbacks *generic_callback_table() noexcept;

}  // namespace kalvero
