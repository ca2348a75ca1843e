// What the module registered through the ExchangeHost setters, and the only ways the assembly
// reaches Python: every text, exception and object goes through these callbacks.
#pragma once

#include <string_view>

#include "host/interop_contract.h"

namespace standin {

struct RegisteredCallbacks {
    RaiseProxyErrorCallback raise_proxy_error;
    CatchAndClearErrorCallback catch_and_clear_error;
    U16StrBuilderCallback build_u16_string;
    PyStrBuilderCallback build_py_str;
    PyStrBuilderCallback build_py_str_unraisable;
    PyBytesBuilderCallback build_py_bytearray;
    const PyObjApiCallbacks *obj_api;
    const PyStaticCallbacks *static_callbacks;
    const PyGenericCallbacks *generic_callbacks;
};

// Plain process-wide values, written by the setters during the import.
RegisteredCallbacks &registered();

// The pointer that the setter of that name stored (null when none), so that the control API and
// InitServices can tell what is missing. null as well for a name that is not a setter.
const void *registered_by_setter(std::string_view setter);

// The nine setters, in the order of RegisteredCallbacks.
extern const std::string_view kSetterNames[9];

// A new str through the registered builder: null when none is registered or when it failed
// (its Python error is then pending).
py_object make_py_str(std::string_view utf8);

// A native UTF-16 string through the registered builder; null when none is registered or it had
// no memory.
NativeU16String *make_u16_string(std::string_view utf8);

// Raises a .NET exception in the module: the exception callback with two str texts, the
// exception's type name and its message. Logged; false when no exception callback is registered.
bool raise_dotnet_exception(std::string_view type_name, std::string_view message);

}  // namespace standin
