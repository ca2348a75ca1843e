// The result of an overload that returns a typed array: the .NET array's handle wrapped as the
// typed array type (None for a null handle). A handle that comes with an error is released.
#pragma once

#include <Python.h>

#include "interop/clr_call.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

template <PyTypeObject &Type>
struct TypedArrayResult {
    static bool available() noexcept { return true; }
    static bool refuses() noexcept { return false; }
    static PyObject *finish(ClrOutcome<clr_handle> outcome)
    {
        if (outcome.failed) {
            release_handle(outcome.value);
            return nullptr;
        }
        return wrap_handle_as_type(outcome.value, &Type);
    }
};

}  // namespace kalvero
