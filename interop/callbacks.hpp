// The callbacks handed to .NET at start-up: .NET reports its exceptions, takes a pending Python
// error as text, builds str, bytearray and native strings, and holds or releases Python objects.
// .NET calls them only on the thread that holds the interpreter lock, during a call made by the
// module.
#pragma once

#include "host/interop_contract.h"

namespace kalvero {

void KALVERO_CLR_CALL raise_proxy_error(py_object first, py_object second);
int32_t KALVERO_CLR_CALL catch_and_clear_error(py_object *text, StringView *view);
NativeU16String *KALVERO_CLR_CALL build_u16_string(const clr_char16 *units, int32_t count) noexcept;
py_object KALVERO_CLR_CALL build_py_str(const clr_char16 *units, int32_t count) noexcept;
py_object KALVERO_CLR_CALL build_py_str_unraisable(const clr_char16 *units, int32_t count) noexcept;
py_object KALVERO_CLR_CALL build_py_bytearray(const uint8_t *bytes, int32_t count) noexcept;

const PyObjApiCallbacks *py_obj_api_callbacks() noexcept;

}  // namespace kalvero
