// The result of an overload that returns a typed array: the .NET array's handle wrapped as the
// typed array type (None for a null handle). A handle that comes with an error is released.
#pragma once

#include <Python.h>

#include "interop/clr_call.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

template <PyTypeObject &Type>
struct TypedArrayResult {
    static bool refuses() noexcept { return false; }
    template <class Call>
    static PyObject *finish(Call call)
    {
        const clr_handle handle = call();
        if (clr_error_pending()) {
            release_handle(handle);
            return nullptr;
        }
        return wrap_handle_as_type(handle, &Type);
    }
};

}  // namespace kalvero
