// The arithmetic of slice bounds, as the interpreter's PySlice_Unpack and PySlice_AdjustIndices
// do it, over any signed size type: the 3.5 build has no such functions and uses these, and the
// unit tests run them at 32 bits, the width of the size type of the 32-bit build.
#pragma once

#include <limits>

namespace kalvero {

template <class Size>
struct SliceBounds {
    Size start;
    Size stop;
    Size step;
};

// Defaults of an unpacked slice whose fields are None, and the step clamp: -max, so that negating
// the step cannot overflow.
template <class Size>
struct SliceDefaults {
    static constexpr Size max = std::numeric_limits<Size>::max();
    static constexpr Size min = std::numeric_limits<Size>::min();
    static constexpr Size step = 1;
    static constexpr Size lowest_step = -max;
    static constexpr Size start(Size step) noexcept { return step < 0 ? max : 0; }
    static constexpr Size stop(Size step) noexcept { return step < 0 ? min : max; }
};

// Adjusts start and stop of an unpacked slice to `length` and returns the number of items.
template <class Size>
constexpr Size adjust_slice_indices(Size length, SliceBounds<Size> &bounds) noexcept
{
    const bool backwards = bounds.step < 0;
    auto adjust = [&](Size &value) {
        if (value < 0) {
            value += length;
            if (value < 0)
                value = backwards ? -1 : 0;
        } else if (value >= length) {
            value = backwards ? length - 1 : length;
        }
    };
    adjust(bounds.start);
    adjust(bounds.stop);
    if (backwards)
        return bounds.stop < bounds.start ? (bounds.start - bounds.stop - 1) / -bounds.step + 1 : 0;
    return bounds.start < bounds.stop ? (bounds.stop - bounds.start - 1) / bounds.step + 1 : 0;
}

}  // namespace kalvero
