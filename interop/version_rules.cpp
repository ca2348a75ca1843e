#include "interop/version_rules.hpp"

#include <initializer_list>

namespace kalvero {

int compare_versions(const VersionNumbers &a, const VersionNumbers &b) noexcept
{
    const int32_t left[] = {a.major, a.minor, a.patch, a.sub};
    const int32_t right[] = {b.major, b.minor, b.patch, b.sub};
    for (int i = 0; i < 4; ++i) {
        if (left[i] < right[i])
            return -1;
        if (left[i] > right[i])
            return 1;
    }
    return 0;
}

int32_t version_hash(const VersionNumbers &v) noexcept
{
    uint32_t hash = 2166136261u;
    for (int32_t component : {v.major, v.minor, v.patch, v.sub}) {
        const auto bits = static_cast<uint32_t>(component);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    const auto result = static_cast<int32_t>(hash);
    return result == -1 ? -2 : result;
}

}  // namespace kalvero
