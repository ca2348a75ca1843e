// CPython's datetime capsule, as the value services use it: imported again at every conversion
// that needs it, the last answer kept in one process-wide pointer.
#pragma once

#include <Python.h>

#include <datetime.h>

namespace kalvero {

// The capsule, or null with the error pending.
const PyDateTime_CAPI *import_datetime_capsule();

}  // namespace kalvero

// datetime.h gives every file its own pointer; ours is the one above.
[[maybe_unused]] static PyDateTime_CAPI **const kalvero_unused_datetime_api = &PyDateTimeAPI;
