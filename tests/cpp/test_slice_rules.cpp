// The slice arithmetic at the width of the 32-bit build's size type.
#include <gtest/gtest.h>

#include <cstdint>

#include "interop/slice_rules.hpp"

namespace {

using kalvero::adjust_slice_indices;
using kalvero::SliceBounds;
using Defaults = kalvero::SliceDefaults<int32_t>;

struct Case {
    int32_t length;
    SliceBounds<int32_t> given;
    SliceBounds<int32_t> adjusted;
    int32_t count;
};

TEST(SliceRules, AdjustsBoundsAndCountsAsTheInterpreterDoes)
{
    const Case cases[] = {
        {7, {1, 7, 2}, {1, 7, 2}, 3},
        {7, {-1, -8, -1}, {6, -1, -1}, 7},
        {7, {Defaults::start(-1), Defaults::stop(-1), -1}, {6, -1, -1}, 7},
        {7, {Defaults::start(1), Defaults::stop(1), 1}, {0, 7, 1}, 7},
        {0, {Defaults::start(-1), Defaults::stop(-1), -1}, {-1, -1, -1}, 0},
        {7, {5, 2, 1}, {5, 2, 1}, 0},
        {7, {-100, 100, 3}, {0, 7, 3}, 3},
        {7, {100, -100, -3}, {6, -1, -3}, 3},
        {5, {0, INT32_MAX, INT32_MAX}, {0, 5, INT32_MAX}, 1},
        {5, {INT32_MAX, INT32_MIN, Defaults::lowest_step}, {4, -1, Defaults::lowest_step}, 1},
    };
    for (const Case &c : cases) {
        SliceBounds<int32_t> bounds = c.given;
        EXPECT_EQ(adjust_slice_indices(c.length, bounds), c.count) << c.given.start << ":" << c.given.stop;
        EXPECT_EQ(bounds.start, c.adjusted.start);
        EXPECT_EQ(bounds.stop, c.adjusted.stop);
    }
}

TEST(SliceRules, DefaultsOfTheThirtyTwoBitSizeType)
{
    EXPECT_EQ(Defaults::start(-1), 2147483647);
    EXPECT_EQ(Defaults::stop(-1), -2147483647 - 1);
    EXPECT_EQ(Defaults::stop(1), 2147483647);
    EXPECT_EQ(Defaults::lowest_step, -2147483647);
}

}  // namespace
