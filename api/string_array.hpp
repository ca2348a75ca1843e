// String-array arguments: .NET reads the items of a Python list or sequence of names, one at a
// time while the call runs, through the generic callback table.
#pragma once

#include "host/interop_contract.h"

namespace kalvero {

// 0 filled; -2 index out of range (IndexError pending); -1 other failure (error pending).
int32_t KALVERO_CLR_CALL list_item_as_string(py_object list, int32_t index, StringView *view) noexcept;
// As above; on success *item receives the new reference the view points into, owned by .NET.
int32_t KALVERO_CLR_CALL sequence_item_as_string(py_object sequence, int32_t index, py_object *item,
                                                 StringView *view) noexcept;

// The table handed to .NET at start-up: entries pointing to one-function groups, then null.
const PyGenericCallbacks *generic_callback_table() noexcept;

}  // namespace kalvero
