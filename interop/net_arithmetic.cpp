/*
 * Converts DateTime, TimeSpan and Decimal values between .NET's packed integers and separate date,
 * duration and digit fields. The date and duration functions stand alone: from_ticks accepts any
 * input, while to_ticks checks ranges and writes its result only on success. Decimals are taken
 * apart by NetDecimalDigits_init, which must run before its accessors are read. They are put
 * together by a NetDecimalBuilder, called in the order init, set_exponent, add_digits per group,
 * finish; it works directly in the caller's NetDecimal, which holds unfinished state until finish
 * returns true. NetDecimal_from_digits drives that builder.
 */
#include "interop/net_arithmetic.hpp"

namespace kalvero {

namespace {

constexpr uint64_t kKindShift = 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;

// Days before the first of each month, common and leap year.
constexpr int32_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

bool is_leap_year(int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool in_range(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

constexpr uint32_t kDecimalScaleShift = 16;
constexpr uint32_t kDecimalSignBit = 0x80000000u;

bool is_zero(const NetDecimal &d)
{
    // Only the magnitude counts: the sign and scale sit in flags, so a negative zero is zero here
    // too.
    return (d.lo | d.mid | d.hi) == 0;
}

// magnitude × factor + addend in 96 bits; false (magnitude unchanged) on a carry out of the top.
bool multiply_add(NetDecimal &d, uint32_t factor, uint32_t addend)
{
    // No step can overflow 64 bits: (2^32 - 1)^2 plus a 32-bit carry still fits.
    uint64_t t = uint64_t{d.lo} * factor + addend;
    const auto lo = static_cast<uint32_t>(t);
    t = uint64_t{d.mid} * factor + (t >> 32);
    const auto mid = static_cast<uint32_t>(t);
    t = uint64_t{d.hi} * factor + (t >> 32);
    if (t >> 32)
        return false;
    // Stored only after the carry test, so a failed call leaves d usable; the builder's probe and
    // its overflow path rely on that.
    d.lo = lo;
    d.mid = mid;
    d.hi = static_cast<uint32_t>(t);
    return true;
}

// Drops the group's last digit, half to even on that digit alone.
uint32_t round_off_last_digit(uint32_t group)
{
    // Rounding up can give a number as large as the group's new factor: 999 becomes 100 while the
    // factor drops to 100. The addition in multiply_add then carries into the digits already
    // stored.
    const uint32_t quotient = group / 10;
    const uint32_t digit = group % 10;
    return quotient + (digit > 5 || (digit == 5 && (quotient & 1)) ? 1 : 0);
}

}  // namespace

void NetDateParts_init(NetDateParts *parts) noexcept
{
    *parts = NetDateParts{0, 1, 1, 1, 0, 0, 0, 0};
}

void NetDateParts_from_ticks(NetDateParts *parts, uint64_t value) noexcept
{
    const uint64_t t = value & kTicksMask;
    uint64_t d = t / kNetTicksPerDay;
    // d counts days from 0001-01-01 as day 0; each division peels off whole cycles of 400, 100, 4
    // and 1 years.
    const uint64_t y400 = d / 146097;
    d -= y400 * 146097;
    // The last day of a 400-year cycle, d = 146096, gives 4 here with nothing left over. Clamped
    // to 3 it leaves 36524, then y4 = 24 and y1 = 4, clamped to 3, which leaves day 365: 31
    // December of year 400.
    uint64_t y100 = d / 36524;
    if (y100 == 4)
        y100 = 3;  // the 400-year cycle's extra last day
    d -= y100 * 36524;
    const uint64_t y4 = d / 1461;
    d -= y4 * 1461;
    uint64_t y1 = d / 365;
    if (y1 == 4)
        y1 = 3;  // the leap year's extra last day
    d -= y1 * 365;

    // The year counts start at zero, so y1 == 3 is the fourth year of its group. With y4 == 24
    // that year ends a century, and is leap only in the fourth century of the cycle.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int32_t *before = kDaysBeforeMonth[leap];
    const auto day_of_year = static_cast<int32_t>(d);
    // A first guess that is never too late, as no month is longer than 32 days; the loop moves it
    // forward. Day 31 guesses month 1, then steps to 2, giving 1 February.
    int32_t month = (day_of_year >> 5) + 1;
    while (day_of_year >= before[month])
        ++month;

    parts->kind = static_cast<int32_t>(value >> kKindShift);
    parts->year = static_cast<int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    parts->month = month;
    parts->day = day_of_year - before[month - 1] + 1;
    parts->hour = static_cast<int32_t>(t / kNetTicksPerHour % 24);
    parts->minute = static_cast<int32_t>(t / kNetTicksPerMinute % 60);
    parts->second = static_cast<int32_t>(t / kNetTicksPerSecond % 60);
    parts->microsecond = static_cast<int32_t>(t / kNetTicksPerMicrosecond % 1000000);
}

bool NetDateParts_to_ticks(const NetDateParts *parts, uint64_t *value) noexcept
{
    if (!in_range(parts->year, 1, 9999) || !in_range(parts->month, 1, 12))
        return false;
    // The table row gives month lengths too, as the difference of neighbours: February of a leap
    // year is 60 - 31 = 29.
    const int32_t *before = kDaysBeforeMonth[is_leap_year(parts->year)];
    if (!in_range(parts->day, 1, before[parts->month] - before[parts->month - 1]))
        return false;
    // Unchecked time fields would wrap the tick count into a valid-looking date.
    if (!in_range(parts->hour, 0, 23) || !in_range(parts->minute, 0, 59) ||
        !in_range(parts->second, 0, 60) || !in_range(parts->microsecond, 0, 999999))
        return false;

    // Counts the complete years before this one. For 2000, y is 1999, with 499 - 19 + 4 = 484 leap
    // days among them.
    const int64_t y = parts->year - 1;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + before[parts->month - 1] + parts->day - 1;
    // A second of 60 is accepted but counted as 59, so 23:59:60 stays within its day.
    const int32_t second = parts->second == 60 ? 59 : parts->second;
    const auto ticks = static_cast<uint64_t>((days * 24 + parts->hour) * kNetTicksPerHour +
                                             parts->minute * kNetTicksPerMinute + second * kNetTicksPerSecond +
                                             parts->microsecond * kNetTicksPerMicrosecond);
    if (ticks > kNetMaxDateTimeTicks)
        return false;
    *value = ticks;
    return true;
}

bool NetDateParts_to_ticks_with_kind(const NetDateParts *parts, uint64_t *value) noexcept
{
    // Valid ticks stay below bit 62, so the kind can be joined on with a plain OR.
    if (!in_range(parts->kind, 0, 3) || !NetDateParts_to_ticks(parts, value))
        return false;
    *value |= static_cast<uint64_t>(parts->kind) << kKindShift;
    return true;
}

void NetTimeSpanParts_clear(NetTimeSpanParts *parts) noexcept
{
    *parts = NetTimeSpanParts{0, 0, 0};
}

void NetTimeSpanParts_from_ticks(NetTimeSpanParts *parts, int64_t ticks) noexcept
{
    // Division truncates toward zero, which gives the parts one common sign: -15000000 ticks
    // become 0 days, -1 second and -500000 microseconds.
    parts->days = static_cast<int32_t>(ticks / kNetTicksPerDay);
    parts->seconds = static_cast<int32_t>(ticks / kNetTicksPerSecond % 86400);
    parts->microseconds = static_cast<int32_t>(ticks / kNetTicksPerMicrosecond % 1000000);
}

bool NetTimeSpanParts_to_ticks(const NetTimeSpanParts *parts, int64_t *ticks) noexcept
{
    int64_t days = parts->days;
    int64_t seconds = parts->seconds;
    int64_t microseconds = parts->microseconds;
    if (days < 0) {
        // Bring every part to the sign of days.
        days += 1;
        // A timedelta of -1 day, 86399 seconds and 500000 microseconds is half a second below
        // zero: days becomes 0, rest is -500000, and the result is -5000000 ticks.
        const int64_t rest = seconds * 1000000 + microseconds - kNetMicrosecondsPerDay;
        seconds = rest / 1000000;
        microseconds = rest % 1000000;
    }
    // Tested before scaling to microseconds, so that the multiplication below cannot overflow.
    const int64_t whole_seconds = days * 86400 + seconds;
    if (whole_seconds > kNetTimeSpanMaxSeconds || whole_seconds < -kNetTimeSpanMaxSeconds)
        return false;
    // Then in whole microseconds, which fields beyond their usual ranges cannot overflow.
    const int64_t total = whole_seconds * 1000000 + microseconds;
    // The limit times ten is 9223372036854775800, which still fits in an int64, so the final
    // multiplication is in range.
    const int64_t limit = kNetTimeSpanMaxSeconds * 1000000 + kNetTimeSpanMaxMicroseconds;
    if (total > limit || total < -limit)
        return false;
    *ticks = total * kNetTicksPerMicrosecond;
    return true;
}

void NetDecimalDigits_init(NetDecimalDigits *digits, const NetDecimal *value) noexcept
{
    digits->source = *value;
    NetDecimal &d = digits->source;
    int32_t count = 0;
    // The loop body runs at least once, so zero yields the single digit 0.
    do {
        // Long division by ten from the top word down, each remainder becoming the high part of
        // the next dividend. The last remainder is the lowest digit, hence the reversal
        // afterwards.
        uint64_t rest = d.hi;
        d.hi = static_cast<uint32_t>(rest / 10);
        rest = (rest % 10) << 32 | d.mid;
        d.mid = static_cast<uint32_t>(rest / 10);
        rest = (rest % 10) << 32 | d.lo;
        d.lo = static_cast<uint32_t>(rest / 10);
        digits->digits[count++] = static_cast<uint8_t>(rest % 10);
    } while (!is_zero(d));
    for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
        const uint8_t swap = digits->digits[i];
        digits->digits[i] = digits->digits[j];
        digits->digits[j] = swap;
    }
    digits->count = count;
    digits->scale = static_cast<int32_t>((value->flags >> kDecimalScaleShift) & 0xFFu);
    digits->negative = (value->flags & kDecimalSignBit) ? 1 : 0;
}

// Points into the struct itself, so it lasts no longer than the struct; init fills only the first
// count entries.
const uint8_t *NetDecimalDigits_digits(const NetDecimalDigits *digits) noexcept
{
    return digits->digits;
}

int32_t NetDecimalDigits_count(const NetDecimalDigits *digits) noexcept
{
    return digits->count;
}

int32_t NetDecimalDigits_scale(const NetDecimalDigits *digits) noexcept
{
    return digits->scale;
}

int32_t NetDecimalDigits_negative(const NetDecimalDigits *digits) noexcept
{
    return digits->negative;
}

// The builder keeps the pointer, so target must outlive it. A round_at of -1 matches no position,
// since positions start at 1.
void NetDecimalBuilder_init(NetDecimalBuilder *builder, NetDecimal *target) noexcept
{
    *target = NetDecimal{0, 0, 0, 0};
    *builder = NetDecimalBuilder{target, false, -1, 0, 0, 0};
}

// Call this before the first add_digits, which compares against round_at and may raise the
// exponent.
void NetDecimalBuilder_set_exponent(NetDecimalBuilder *builder, int32_t sign, int64_t exponent,
                                    int32_t round_at) noexcept
{
    builder->sign = sign;
    builder->exponent = exponent;
    builder->round_at = round_at;
}

void NetDecimalBuilder_add_digits(NetDecimalBuilder *builder, uint32_t group, int32_t count) noexcept
{
    uint32_t factor = power_of_ten32(count);
    // Matches only when the group ends exactly at round_at, so callers must make the rounding
    // digit the last of its group.
    if (builder->digit_count + count == builder->round_at) {
        group = round_off_last_digit(group);
        factor /= 10;
        --count;
    }
    builder->digit_count += count;
    // Tried on a copy first. Dropping a digit is possible only with a fractional digit to give up,
    // and a factor of 1 would mean that this group has none left.
    if (builder->digit_count == 29 && builder->exponent < 0 && factor >= 10) {
        NetDecimal probe = *builder->target;
        if (!multiply_add(probe, factor, group)) {
            builder->exponent += 1;
            group = round_off_last_digit(group);
            factor /= 10;
        }
    }
    // Overflow is remembered rather than returned, so the caller can go on feeding groups and
    // learns of it from finish.
    if (!multiply_add(*builder->target, factor, group))
        builder->overflow = true;
}

bool NetDecimalBuilder_finish(NetDecimalBuilder *builder) noexcept
{
    if (builder->overflow)
        return false;
    NetDecimal &d = *builder->target;
    if (is_zero(d)) {
        d.flags = 0;  // neither a negative zero nor a zero's scale is kept
        return true;
    }
    // A non-zero magnitude carries out within four steps, so a huge exponent ends quickly.
    for (; builder->exponent >= 9; builder->exponent -= 9)
        if (!multiply_add(d, power_of_ten32(9), 0))
            return false;
    // A positive exponent cannot be stored as a scale, so its zeros are multiplied into the
    // magnitude: 5 with exponent 3 becomes 5000 with scale 0.
    if (builder->exponent > 0) {
        if (!multiply_add(d, power_of_ten32(static_cast<int32_t>(builder->exponent)), 0))
            return false;
        builder->exponent = 0;
    }
    // The exponent is zero or negative here. It is not checked against the largest scale;
    // NetDecimal_from_digits raises it to -28 or more beforehand.
    const auto scale = static_cast<uint32_t>(-builder->exponent);
    d.flags = scale << kDecimalScaleShift | (builder->sign ? kDecimalSignBit : 0);
    return true;
}

namespace {

// The 29 digits of 2^96 - 1.
constexpr uint8_t kMaxMagnitudeDigits[29] = {7, 9, 2, 2, 8, 1, 6, 2, 5, 1, 4, 2, 6, 4, 3,
                                             3, 7, 5, 9, 3, 5, 4, 3, 9, 5, 0, 3, 3, 5};

bool any_nonzero(const uint8_t *digits, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (digits[i] != 0)
            return true;
    return false;
}

// Whether digits[0, 29), rounded on the rest, stays within 2^96 - 1.
bool rounded_29_digits_fit(const uint8_t *digits, size_t count)
{
    for (size_t i = 0; i < 29; ++i)
        if (digits[i] != kMaxMagnitudeDigits[i])
            return digits[i] < kMaxMagnitudeDigits[i];
    // Equal to the largest magnitude, whose last digit is odd: a half or more rounds it beyond.
    return count == 29 || digits[29] < 5;
}

}  // namespace

bool NetDecimal_from_digits(const uint8_t *digits, size_t count, int32_t sign, int64_t exponent,
                            NetDecimal *out) noexcept
{
    NetDecimalBuilder builder;
    NetDecimalBuilder_init(&builder, out);
    // Leading zeros would use up places among the 29 digits that may be kept.
    while (count > 0 && digits[0] == 0) {
        ++digits;
        --count;
    }
    if (count == 0)
        return NetDecimalBuilder_finish(&builder);
    const auto n = static_cast<int64_t>(count);
    if (n >= 2 && exponent > 29 - n)
        return false;  // more than 29 integer digits

    // keep: the digits that stay; the one after them, if any, decides the rounding.
    int64_t keep = n;
    // Digits beyond the 28th decimal place are cut by shortening keep. For 12345 with exponent
    // -30, keep becomes 3 and the exponent -28: 123 stays and the 4 decides the rounding.
    if (exponent < -kNetDecimalMaxScale) {
        keep = n - (-kNetDecimalMaxScale - exponent);
        exponent = -kNetDecimalMaxScale;
        if (keep < 0)
            return NetDecimalBuilder_finish(&builder);  // below half the smallest step
    }
    // Each integer digit cut here raises the exponent by one, which keeps the value's size.
    if (keep > 29) {
        exponent += keep - 29;
        keep = 29;
    }
    // Giving up one decimal place here, before any rounding, means the digits are rounded once at
    // their final length instead of again in the builder.
    if (keep == 29 && exponent < 0 && !rounded_29_digits_fit(digits, count)) {
        keep = 28;
        exponent += 1;
    }

    // The rounding digit alone decides in the builder; a 5 with anything after it is more
    // than half, which a 6 says to the builder.
    const auto kept = static_cast<size_t>(keep);
    const bool rounds = kept < count;
    const size_t fed = rounds ? kept + 1 : kept;
    NetDecimalBuilder_set_exponent(&builder, sign, exponent, rounds ? static_cast<int32_t>(fed) : -1);
    // Nine digits are the most whose power of ten fits 32 bits. The last group ends at fed, which
    // is where round_at expects the rounding digit.
    for (size_t start = 0; start < fed; start += 9) {
        const size_t end = start + 9 < fed ? start + 9 : fed;
        uint32_t group = 0;
        for (size_t i = start; i < end; ++i) {
            uint32_t digit = digits[i];
            if (rounds && i == kept && digit == 5 && any_nonzero(digits + fed, count - fed))
                digit = 6;
            group = group * 10 + digit;
        }
        NetDecimalBuilder_add_digits(&builder, group, static_cast<int32_t>(end - start));
    }
    return NetDecimalBuilder_finish(&builder);
}

uint32_t power_of_ten32(int32_t n) noexcept
{
    uint32_t result = 1;
    uint32_t base = 10;
    // Squares base for each bit of n: for 9, binary 1001, the result is 10 times 10^8. The
    // squaring after that wraps, but its value is not used.
    for (auto e = static_cast<uint32_t>(n); e != 0; e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
    }
    return result;
}

}  // namespace kalvero
