// .NET's DateTime, TimeSpan and Decimal forms and the integer arithmetic between them and the
// fields of Python's datetime, timedelta and Decimal values. No Python and no allocation here:
// a false result is the only failure, and the callers raise the Python error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/interop_contract.h"

namespace kalvero {

constexpr int64_t kNetTicksPerDay = 864000000000;
constexpr int64_t kNetTicksPerHour = 36000000000;
constexpr int64_t kNetTicksPerMinute = 600000000;
constexpr int64_t kNetTicksPerSecond = 10000000;
constexpr int64_t kNetTicksPerMicrosecond = 10;
constexpr int64_t kNetMicrosecondsPerDay = 86400000000;
// 9999-12-31 23:59:59.9999999
constexpr uint64_t kNetMaxDateTimeTicks = 3155378975999999999u;
// The TimeSpan range in whole microseconds, the same either side of zero.
constexpr int64_t kNetTimeSpanMaxSeconds = 922337203685;
constexpr int64_t kNetTimeSpanMaxMicroseconds = 477580;
constexpr int32_t kNetDecimalMaxScale = 28;

// A DateTime broken down; kind 0 to 3 as in the top bits of its ticks.
struct NetDateParts {
    int32_t kind;
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t microsecond;
};

// A TimeSpan as the fields of a timedelta.
struct NetTimeSpanParts {
    int32_t days;
    int32_t seconds;
    int32_t microseconds;
};

// The decimal digits of a NetDecimal, most significant first (2^96 - 1 has 29).
struct NetDecimalDigits {
    NetDecimal source;  // a copy; its magnitude is consumed by the expansion
    uint8_t digits[32];
    int32_t count;
    int32_t scale;
    int32_t negative;
};

// A NetDecimal being built from groups of decimal digits.
struct NetDecimalBuilder {
    NetDecimal *target;
    bool overflow;
    int32_t round_at;    // position, from 1, of the digit dropped with rounding; -1 for none
    int64_t exponent;    // the power of ten of the digits fed so far
    int32_t sign;
    int32_t digit_count;
};

// Kind 0, 0001-01-01 00:00:00.
void NetDateParts_init(NetDateParts *parts) noexcept;
// Any 64-bit DateTime value; the ticks below one microsecond are dropped.
void NetDateParts_from_ticks(NetDateParts *parts, uint64_t value) noexcept;
// False when a field is out of range or the result beyond 9999-12-31; the kind bits are 0.
bool NetDateParts_to_ticks(const NetDateParts *parts, uint64_t *value) noexcept;
// As NetDateParts_to_ticks, with the parts' kind in bits 62 and 63.
bool NetDateParts_to_ticks_with_kind(const NetDateParts *parts, uint64_t *value) noexcept;

void NetTimeSpanParts_clear(NetTimeSpanParts *parts) noexcept;
// Every field takes the sign of ticks (timedelta normalises them); sub-microsecond ticks dropped.
void NetTimeSpanParts_from_ticks(NetTimeSpanParts *parts, int64_t ticks) noexcept;
// From a timedelta's normalised fields; false outside the TimeSpan range.
bool NetTimeSpanParts_to_ticks(const NetTimeSpanParts *parts, int64_t *ticks) noexcept;

void NetDecimalDigits_init(NetDecimalDigits *digits, const NetDecimal *value) noexcept;
const uint8_t *NetDecimalDigits_digits(const NetDecimalDigits *digits) noexcept;
int32_t NetDecimalDigits_count(const NetDecimalDigits *digits) noexcept;
int32_t NetDecimalDigits_scale(const NetDecimalDigits *digits) noexcept;
int32_t NetDecimalDigits_negative(const NetDecimalDigits *digits) noexcept;

// Zeroes the target; no overflow, no rounding position, exponent 0, sign 0, no digits.
void NetDecimalBuilder_init(NetDecimalBuilder *builder, NetDecimal *target) noexcept;
void NetDecimalBuilder_set_exponent(NetDecimalBuilder *builder, int32_t sign, int64_t exponent,
                                    int32_t round_at) noexcept;
// Appends `count` (1 to 9) digits held as one number. The group reaching round_at loses its last
// digit, rounded half to even on that digit alone; a 29th digit that would carry the magnitude
// beyond 96 bits under a negative exponent is dropped the same way.
void NetDecimalBuilder_add_digits(NetDecimalBuilder *builder, uint32_t group, int32_t count) noexcept;
// True with the target complete; false on overflow of 96 bits.
bool NetDecimalBuilder_finish(NetDecimalBuilder *builder) noexcept;

// The decimal sign × digits × 10^exponent (digits 0 to 9, most significant first) as a NetDecimal:
// the largest scale up to 28 whose magnitude fits, rounded once, half to even, over every dropped
// digit. False when the value is beyond 2^96 - 1. The conversion of decimal tuples calls this.
bool NetDecimal_from_digits(const uint8_t *digits, size_t count, int32_t sign, int64_t exponent,
                            NetDecimal *out) noexcept;

// 10^n for n from 0 to 9.
uint32_t power_of_ten32(int32_t n) noexcept;

}  // namespace kalvero
