// The native UTF-16 string that .NET hands back for a type name, made by build_u16_string.
#pragma once

#include <memory>
#include <string>

#include "host/interop_contract.h"

struct NativeU16String {
    std::u16string text;
};

namespace kalvero {

// Owns what .NET returned; null when it returned none.
using NativeU16StringPtr = std::unique_ptr<NativeU16String>;

}  // namespace kalvero
