// The Python object of every .NET wrapper type: the object header, then the .NET handle.
#pragma once

#include <Python.h>

#include <cstddef>

#include "host/interop_contract.h"

namespace kalvero {

// A wrapper owns its handle from the moment it is stored until the object is freed; 0 = none.
struct WrapperObject {
    PyObject_HEAD
    clr_handle handle;
};

struct StreamWrapperObject {
    WrapperObject wrapper;
    int32_t closed;
};

// The handle of an object known to have the wrapper layout.
inline clr_handle handle_of(PyObject *object) noexcept
{
    return reinterpret_cast<WrapperObject *>(object)->handle;
}

// Wrapper classes of other modules are read at this layout too.
static_assert(offsetof(WrapperObject, handle) == sizeof(PyObject), "the handle follows the header");

}  // namespace kalvero
