// Until the Variant converter is built: the collections convert their values through this one,
// which refuses every object as the converter refuses an unknown kind. Only this changes when it
// lands.
#pragma once

#include <Python.h>

namespace kalvero {

int convert_to_variant_pending(PyObject *object, void *variant) noexcept;

}  // namespace kalvero
