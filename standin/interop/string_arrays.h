// .NET string arrays (System.String[]) with their elements, as a test makes them through the
// control API and the merger reads them.
#pragma once

#include <optional>
#include <vector>

#include "standin/interop/library_objects.h"

namespace standin {

// The elements of a live System.String[] made with its elements (nullopt: a null element).
// false after raising: an unknown handle, or an array whose elements the stand-in does not hold
// (System.NotSupportedException).
bool string_array_elements(clr_handle handle, std::vector<std::optional<StoredString>> *elements);

}  // namespace standin
