#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "interop/net_arithmetic.hpp"

using namespace kalvero;

namespace {

struct DateTicksCase {
    uint64_t value;
    NetDateParts parts;
};
struct DatePartsCase {
    NetDateParts parts;
    bool ok;
    uint64_t value;
};
struct TimeSpanTicksCase {
    int64_t ticks;
    NetTimeSpanParts normalised;  // the timedelta of those ticks
};
struct TimedeltaCase {
    NetTimeSpanParts span;
    bool ok;
    int64_t ticks;
};
struct DecimalRecordCase {
    NetDecimal record;
    const char *digits;
    int32_t scale;
    int32_t negative;
};
// The value sign × digits × 10^exponent, what a sound conversion gives, and what the builder
// gives when fed the classic way (rounding digit taken as exact, 29th digit rounded twice).
struct DecimalDigitsCase {
    const char *digits;
    int32_t sign;
    int64_t exponent;
    bool sound_ok;
    NetDecimal sound;
    bool classic_ok;
    NetDecimal classic;
};

#include "net_arithmetic_cases.inc"

constexpr uint64_t kKindBits = uint64_t{3} << 62;

std::string describe(const NetDateParts &p)
{
    return "kind " + std::to_string(p.kind) + " " + std::to_string(p.year) + "-" + std::to_string(p.month) +
           "-" + std::to_string(p.day) + " " + std::to_string(p.hour) + ":" + std::to_string(p.minute) + ":" +
           std::to_string(p.second) + "." + std::to_string(p.microsecond);
}

bool same_parts(const NetDateParts &a, const NetDateParts &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_decimal(const NetDecimal &a, const NetDecimal &b)
{
    return a.lo == b.lo && a.mid == b.mid && a.hi == b.hi && a.flags == b.flags;
}

std::string describe(const NetDecimal &d)
{
    return std::to_string(d.lo) + ":" + std::to_string(d.mid) + ":" + std::to_string(d.hi) + ":" +
           std::to_string(d.flags);
}

std::vector<uint8_t> digit_values(const char *text)
{
    std::vector<uint8_t> digits;
    for (; *text; ++text)
        digits.push_back(static_cast<uint8_t>(*text - '0'));
    return digits;
}

// The builder fed as a decimal tuple is fed classically: at most 30 digits in groups of nine,
// the one after the 28th place or the 30th digit deciding the rounding alone.
bool feed_classically(const std::vector<uint8_t> &digits, int32_t sign, int64_t exponent, NetDecimal *out)
{
    NetDecimalBuilder builder;
    NetDecimalBuilder_init(&builder, out);
    auto n = static_cast<int64_t>(digits.size());
    if (n >= 2 && exponent > 29 - n)
        return false;
    int64_t round_at = -1;
    if (exponent < -28) {
        const int64_t k = -28 - exponent;
        if (n >= k) {
            n -= k;
            round_at = n + 1;
        } else {
            n = 0;
        }
        exponent = -28;
    }
    int64_t read = std::max(n, round_at);
    if (n > 29) {
        read = 30;
        exponent += n - 29;
        round_at = 30;
    }
    NetDecimalBuilder_set_exponent(&builder, sign, exponent, static_cast<int32_t>(round_at));
    for (int64_t start = 0; start < read; start += 9) {
        const int64_t end = std::min(start + 9, read);
        uint32_t group = 0;
        for (int64_t i = start; i < end; ++i)
            group = group * 10 + digits[static_cast<size_t>(i)];
        NetDecimalBuilder_add_digits(&builder, group, static_cast<int32_t>(end - start));
    }
    return NetDecimalBuilder_finish(&builder);
}

}  // namespace

TEST(NetDateParts, TicksBreakDownAsDatetimeCountsAndGoBackWithoutTheLastTick)
{
    for (const DateTicksCase &c : kDateTicksCases) {
        NetDateParts parts;
        NetDateParts_init(&parts);
        NetDateParts_from_ticks(&parts, c.value);
        ASSERT_TRUE(same_parts(parts, c.parts)) << c.value << ": " << describe(parts) << " not " << describe(c.parts);

        const uint64_t whole_microseconds = c.value - (c.value & ~kKindBits) % 10;
        uint64_t value = 0;
        ASSERT_TRUE(NetDateParts_to_ticks_with_kind(&parts, &value)) << c.value;
        EXPECT_EQ(value, whole_microseconds);
        ASSERT_TRUE(NetDateParts_to_ticks(&parts, &value)) << c.value;
        EXPECT_EQ(value, whole_microseconds & ~kKindBits);
    }
}

TEST(NetDateParts, FieldsOutsideTheCalendarOrTheClockAreRefused)
{
    for (const DatePartsCase &c : kDatePartsCases) {
        uint64_t value = 12345;
        ASSERT_EQ(NetDateParts_to_ticks_with_kind(&c.parts, &value), c.ok) << describe(c.parts);
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << describe(c.parts);
    }
}

TEST(NetDateParts, StartsAtTheFirstTickAndRefusesAKindBeyondTwoBits)
{
    NetDateParts parts;
    NetDateParts_init(&parts);
    uint64_t value = 1;
    ASSERT_TRUE(NetDateParts_to_ticks_with_kind(&parts, &value));
    EXPECT_EQ(value, 0u);
    for (int32_t kind : {-1, 4}) {
        parts.kind = kind;
        EXPECT_FALSE(NetDateParts_to_ticks_with_kind(&parts, &value)) << kind;
        EXPECT_TRUE(NetDateParts_to_ticks(&parts, &value)) << kind;
    }
}

TEST(NetTimeSpanParts, TicksSplitTowardZeroIntoTheFieldsOfTheirTimedelta)
{
    for (const TimeSpanTicksCase &c : kTimeSpanTicksCases) {
        NetTimeSpanParts parts;
        NetTimeSpanParts_clear(&parts);
        NetTimeSpanParts_from_ticks(&parts, c.ticks);
        const int sign = c.ticks < 0 ? -1 : 1;
        EXPECT_TRUE(parts.days * sign >= 0 && parts.seconds * sign >= 0 && parts.microseconds * sign >= 0 &&
                    parts.seconds * sign < 86400 && parts.microseconds * sign < 1000000)
            << c.ticks;
        const auto total = [](const NetTimeSpanParts &p) {
            return (int64_t{p.days} * 86400 + p.seconds) * 1000000 + p.microseconds;
        };
        ASSERT_EQ(total(parts), total(c.normalised)) << c.ticks;

        int64_t ticks = 0;
        ASSERT_TRUE(NetTimeSpanParts_to_ticks(&c.normalised, &ticks)) << c.ticks;
        EXPECT_EQ(ticks, c.ticks / 10 * 10);
    }
}

TEST(NetTimeSpanParts, TimedeltasBeyondTheTickRangeAreRefused)
{
    for (const TimedeltaCase &c : kTimedeltaCases) {
        int64_t ticks = 7;
        ASSERT_EQ(NetTimeSpanParts_to_ticks(&c.span, &ticks), c.ok)
            << c.span.days << " " << c.span.seconds << " " << c.span.microseconds;
        EXPECT_EQ(ticks, c.ok ? c.ticks : 7);
    }
    // Fields beyond a timedelta's own ranges are summed without overflow.
    const NetTimeSpanParts wide = {10675199, 10000, INT32_MAX};
    int64_t ticks = 0;
    EXPECT_FALSE(NetTimeSpanParts_to_ticks(&wide, &ticks));
}

TEST(NetDecimalDigits, ExpandsTheMagnitudeAsDecimalPrintsIt)
{
    for (const DecimalRecordCase &c : kDecimalRecordCases) {
        NetDecimalDigits digits;
        NetDecimalDigits_init(&digits, &c.record);
        std::string text;
        for (int32_t i = 0; i < NetDecimalDigits_count(&digits); ++i)
            text += static_cast<char>('0' + NetDecimalDigits_digits(&digits)[i]);
        EXPECT_EQ(text, c.digits) << describe(c.record);
        EXPECT_EQ(NetDecimalDigits_scale(&digits), c.scale);
        EXPECT_EQ(NetDecimalDigits_negative(&digits), c.negative);
    }
}

TEST(NetDecimalBuilder, FedClassicallyRoundsOnTheOneDigitAfterTheLastKept)
{
    for (const DecimalDigitsCase &c : kDecimalDigitsCases) {
        NetDecimal out;
        const bool ok = feed_classically(digit_values(c.digits), c.sign, c.exponent, &out);
        ASSERT_EQ(ok, c.classic_ok) << c.digits << "E" << c.exponent;
        if (ok) {
            EXPECT_TRUE(same_decimal(out, c.classic)) << c.digits << "E" << c.exponent << ": " << describe(out);
        }
    }
}

TEST(NetDecimalFromDigits, RoundsOnceHalfToEvenOverEveryDroppedDigit)
{
    for (const DecimalDigitsCase &c : kDecimalDigitsCases) {
        const std::vector<uint8_t> digits = digit_values(c.digits);
        NetDecimal out;
        const bool ok = NetDecimal_from_digits(digits.data(), digits.size(), c.sign, c.exponent, &out);
        ASSERT_EQ(ok, c.sound_ok) << c.digits << "E" << c.exponent;
        if (ok) {
            EXPECT_TRUE(same_decimal(out, c.sound)) << c.digits << "E" << c.exponent << ": " << describe(out);
        }
    }
}
