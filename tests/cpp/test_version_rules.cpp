#include <gtest/gtest.h>

#include <cstring>

#include "interop/version_rules.hpp"

using kalvero::compare_versions;
using kalvero::VersionNumbers;
using kalvero::version_hash;

TEST(VersionRules, ComparesComponentsInOrderAsSignedNumbers)
{
    struct Case {
        VersionNumbers a, b;
        int expected;
    } cases[] = {
        {{25, 4, 0, 0}, {24, 99, 99, 99}, 1},
        {{25, 4, 0, 1}, {25, 4, 0, 0}, 1},
        {{24, 5, 3, 0}, {24, 5, 3, 0}, 0},
        {{22, 6, 0, 0}, {24, 5, 3, 0}, -1},
        {{-1, 0, 0, 0}, {0, 0, 0, 0}, -1},
        {{0, 0, 0, INT32_MIN}, {0, 0, 0, INT32_MAX}, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compare_versions(c.a, c.b), c.expected);
        EXPECT_EQ(compare_versions(c.b, c.a), -c.expected);
    }
}

// An independent FNV-1a over the raw bytes of a little-endian machine.
static int32_t reference_hash(const VersionNumbers &v)
{
    unsigned char bytes[16];
    std::memcpy(bytes, &v, sizeof bytes);
    uint32_t h = 0x811C9DC5u;
    for (unsigned char b : bytes)
        h = (h ^ b) * 0x01000193u;
    return static_cast<int32_t>(h);
}

TEST(VersionRules, HashIsFnv1aOverTheLittleEndianComponents)
{
    for (const VersionNumbers &v : {VersionNumbers{25, 4, 0, 0}, VersionNumbers{22, 6, 0, 0},
                                    VersionNumbers{0, 0, 0, 0}, VersionNumbers{-7, 1 << 20, 3, 255}})
        EXPECT_EQ(version_hash(v), reference_hash(v));
    // 3.0.0.618139235 is an input whose FNV-1a is 0xFFFFFFFF, which CPython reads as an error.
    ASSERT_EQ(reference_hash({3, 0, 0, 618139235}), -1);
    EXPECT_EQ(version_hash({3, 0, 0, 618139235}), -2);
}
