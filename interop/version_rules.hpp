// Version numbers of the package's modules: their order and their hash. No Python here.
#pragma once

#include <cstdint>

namespace kalvero {

struct VersionNumbers {
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
};

// -1, 0 or 1, comparing the four components in order as signed numbers.
int compare_versions(const VersionNumbers &a, const VersionNumbers &b) noexcept;

// 32-bit FNV-1a over the four components, each little-endian; -1 (an error to CPython) is -2.
int32_t version_hash(const VersionNumbers &v) noexcept;

}  // namespace kalvero
