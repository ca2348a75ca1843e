#include "interop/variant_pending.hpp"

namespace kalvero {

int convert_to_variant_pending(PyObject *, void *) noexcept
{
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return 0;
}

}  // namespace kalvero
