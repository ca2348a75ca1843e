"""Writes the expected values of the .NET date, time-span and decimal arithmetic as a C++ table,
computed with CPython's own datetime and decimal arithmetic.

usage: net_arithmetic_oracle.py OUTPUT
"""
import datetime
import decimal
import random
import sys

TICKS_PER_MICROSECOND = 10
EPOCH = datetime.datetime(1, 1, 1)
MAX_TICKS = (datetime.datetime.max - EPOCH) // datetime.timedelta(microseconds=1) * 10 + 9
INT64_MAX = 2 ** 63 - 1
INT64_MIN = -2 ** 63
MAX_MAGNITUDE = 2 ** 96 - 1
ONE_MICROSECOND = datetime.timedelta(microseconds=1)

rng = random.Random(20240612)


def c_bool(flag):
    return "true" if flag else "false"


# ---- DateTime ticks <-> parts ------------------------------------------------------------------

def date_from_ticks(value):
    kind = value >> 62
    ticks = value & (2 ** 62 - 1)
    moment = EPOCH + datetime.timedelta(microseconds=ticks // TICKS_PER_MICROSECOND)
    return (kind, moment.year, moment.month, moment.day, moment.hour, moment.minute,
            moment.second, moment.microsecond)


def date_ticks_cases():
    edges = [
        0, 9, MAX_TICKS, MAX_TICKS - 9,
        (datetime.datetime(2000, 1, 1) - EPOCH) // ONE_MICROSECOND * 10,
    ]
    for year, month, day in [(2000, 12, 31), (1900, 12, 31), (2000, 2, 29), (2004, 2, 29),
                             (1600, 12, 31), (2001, 1, 1), (1999, 12, 31), (9999, 1, 1)]:
        edges.append((datetime.datetime(year, month, day, 23, 59, 59, 999999) - EPOCH)
                     // ONE_MICROSECOND * 10 + 7)
        edges.append((datetime.datetime(year, month, day) - EPOCH) // ONE_MICROSECOND * 10)
    values = []
    for ticks in edges:
        for kind in range(4):
            values.append(kind << 62 | ticks)
    for _ in range(3000):
        values.append(rng.randrange(4) << 62 | rng.randrange(MAX_TICKS + 1))
    return values


def date_parts_cases():
    """(parts, expected ticks or None): fields around every range limit, checked by datetime."""
    cases = []
    days = [0, 1, 28, 29, 30, 31, 32]
    for year in [0, 1, 4, 1900, 2000, 2023, 2024, 9999, 10000, -1]:
        for month in [0, 1, 2, 4, 12, 13]:
            for day in days:
                cases.append((rng.randrange(4), year, month, day, 0, 0, 0, 0))
    times = [(23, 59, 59, 999999), (24, 0, 0, 0), (0, 60, 0, 0), (0, 0, 61, 0),
             (0, 0, 0, 1000000), (-1, 0, 0, 0), (0, -1, 0, 0), (0, 0, -1, 0), (0, 0, 0, -1),
             (12, 30, 60, 500000), (23, 59, 60, 999999)]
    for year, month, day in [(1, 1, 1), (9999, 12, 31), (2000, 2, 29)]:
        for t in times:
            cases.append((rng.randrange(4), year, month, day) + t)
    for _ in range(1000):
        year = rng.randrange(1, 10000)
        month = rng.randrange(1, 13)
        cases.append((rng.randrange(4), year, month, rng.randrange(1, 32), rng.randrange(24),
                      rng.randrange(60), rng.randrange(61), rng.randrange(1000000)))
    out = []
    for kind, year, month, day, hour, minute, second, microsecond in cases:
        try:
            # A leap second is kept as the last second of its minute.
            moment = datetime.datetime(year, month, day, hour, minute,
                                       59 if second == 60 else second, microsecond)
            expected = kind << 62 | (moment - EPOCH) // ONE_MICROSECOND * 10
        except ValueError:
            expected = None
        out.append(((kind, year, month, day, hour, minute, second, microsecond), expected))
    return out


# ---- TimeSpan ticks <-> timedelta --------------------------------------------------------------

def timespan_cases():
    """(ticks, timedelta of those ticks, whole microseconds toward zero)."""
    values = [0, 9, -9, 10, -10, -15, 864000000000 - 1, -(864000000000 - 1), 864000000000,
              INT64_MAX, INT64_MIN, INT64_MAX - 9, INT64_MIN + 9]
    for _ in range(2000):
        values.append(rng.randrange(INT64_MIN, INT64_MAX + 1))
        values.append(rng.randrange(-10 ** 13, 10 ** 13))
    out = []
    for ticks in values:
        whole = abs(ticks) // TICKS_PER_MICROSECOND * (1 if ticks >= 0 else -1)
        out.append((ticks, datetime.timedelta(microseconds=whole)))
    return out


def timedelta_cases():
    """(timedelta, expected ticks or None)."""
    limit = INT64_MAX // TICKS_PER_MICROSECOND
    spans = [datetime.timedelta(microseconds=m) for m in
             (0, 1, -1, limit, -limit, limit + 1, -limit - 1, 86400000000 - 1, -86400000000 + 1)]
    spans += [datetime.timedelta.max, datetime.timedelta.min, datetime.timedelta(days=-1)]
    for _ in range(2000):
        spans.append(datetime.timedelta(microseconds=rng.randrange(-limit - 10 ** 6, limit + 10 ** 6)))
        spans.append(datetime.timedelta(days=rng.randrange(-999999999, 1000000000),
                                        seconds=rng.randrange(86400)))
    out = []
    for span in spans:
        micro = span // ONE_MICROSECOND
        out.append((span, micro * TICKS_PER_MICROSECOND if -limit <= micro <= limit else None))
    return out


# ---- Decimal -----------------------------------------------------------------------------------

CONTEXT = decimal.Context(prec=400, rounding=decimal.ROUND_HALF_EVEN, Emax=decimal.MAX_EMAX,
                          Emin=decimal.MIN_EMIN, traps=[decimal.InvalidOperation])


def decimal_words(sign, magnitude, scale):
    if magnitude == 0:
        return (0, 0, 0, 0)
    flags = scale << 16 | (sign << 31)
    return (magnitude & 0xFFFFFFFF, magnitude >> 32 & 0xFFFFFFFF, magnitude >> 64, flags)


def sound_decimal(sign, digits, exponent):
    """The nearest .NET decimal, half to even: the largest scale up to 28 whose magnitude fits."""
    # Beyond decimal's own exponent range the answer is zero or overflow all the same.
    value = decimal.Decimal((sign, digits, max(-10 ** 15, min(exponent, 10 ** 15))))
    if value.is_zero() or value.adjusted() < -29:
        return decimal_words(0, 0, 0)
    if value.adjusted() > 28:
        return None
    for scale in range(min(28, max(0, -exponent)), -1, -1):
        rounded = value.quantize(decimal.Decimal((0, (1,), -scale)), context=CONTEXT)
        magnitude = int(rounded.copy_abs().scaleb(scale, context=CONTEXT))
        if magnitude <= MAX_MAGNITUDE:
            return decimal_words(sign, magnitude, scale)
    return None


def round_last_digit_alone(number):
    """number without its last digit, half to even on that digit as if nothing followed it."""
    return int(decimal.Decimal(number).scaleb(-1, context=CONTEXT).quantize(
        decimal.Decimal(1), context=CONTEXT))


def digit_fed_decimal(sign, digits, exponent):
    """What a builder fed the classic way gives: at most 30 digits read, the rounding digit taken
    as exact, and a 29th digit beyond 96 bits dropped with a second rounding."""
    n = len(digits)
    if n >= 2 and exponent > 29 - n:
        return None
    round_at = None
    if exponent < -28:
        k = -28 - exponent
        if n >= k:
            n -= k
            round_at = n + 1
        else:
            n = 0
        exponent = -28
    if n > 29:
        exponent += n - 29
        round_at = 30
        n = 29
    read = max(n, round_at or 0)
    number = int("".join(map(str, digits[:read])) or "0")
    if round_at:
        number = round_last_digit_alone(number)
    if number > MAX_MAGNITUDE:
        if exponent >= 0:
            return None
        number = round_last_digit_alone(number)
        exponent += 1
    if number == 0:
        return decimal_words(0, 0, 0)
    if exponent > 0:
        if exponent > 29 or number * 10 ** exponent > MAX_MAGNITUDE:
            return None
        number *= 10 ** exponent
        exponent = 0
    return decimal_words(sign, number, -exponent)


def decimal_cases():
    max_digits = tuple(map(int, str(MAX_MAGNITUDE)))
    cases = [
        ((1,), -28), ((1,), -29), ((5,), -29), ((6,), -29), ((1, 5), -29), ((2, 5), -29),
        ((5, 1), -30), ((4, 9, 9), -31), ((5, 0, 0, 0, 1), -33),
        ((9,) * 29, -28), ((9,) * 29, 0), ((9,) * 30, -29), ((9,) * 28, -28),
        (max_digits, 0), (tuple(map(int, str(MAX_MAGNITUDE + 1))), 0),
        (max_digits + (4,), -1), (max_digits + (5,), -1), (max_digits + (4, 9), -2),
        (max_digits[:-1] + (4, 6), -2), (max_digits[:-1] + (4, 5), -2),
        (max_digits[:-1] + (4, 5, 1), -3), (max_digits[:-1] + (3, 5, 0, 0, 1), -4),
        ((1,), 28), ((1,), 29), ((8,), 28), ((7,), 28), ((0,), 50), ((0,), -2), ((0,), 0),
        ((0, 0), 30), ((1, 2, 3, 4, 5, 6, 7, 8, 9, 0), 19), ((1, 2, 3, 4, 5, 6, 7, 8, 9, 0), 20),
        ((1,), INT64_MAX), ((0,), INT64_MAX), ((1,), INT64_MIN), ((5,), -10 ** 15),
        ((1,) + (0,) * 28 + (5,), -29), ((1,) * 29 + (5,), -29),
        ((1,) + (0,) * 28 + (5, 0, 0, 0, 1), -33), ((1,) * 29 + (5,) + (0,) * 20, -49),
        ((0,) * 30 + (1, 2, 3), -3), ((0, 0, 1), -30),
    ]
    for _ in range(3000):
        shape = rng.randrange(4)
        if shape == 0:   # around the largest magnitude
            length = rng.randrange(26, 29)
            digits = max_digits[:length] + tuple(rng.randrange(10) for _ in range(rng.randrange(1, 8)))
            exponent = -rng.randrange(0, len(digits) - 25)
        elif shape == 1:  # halves and their neighbours at the 29th and 30th digit
            digits = tuple(rng.randrange(1, 10) for _ in range(1)) + tuple(
                rng.randrange(10) for _ in range(28)) + (rng.choice((4, 5, 6)),) + tuple(
                rng.choice((0, 0, 0, 1)) for _ in range(rng.randrange(0, 4)))
            exponent = rng.randrange(-len(digits) - 2, -len(digits) + 31)
        elif shape == 2:  # below the smallest step
            digits = (rng.randrange(1, 10),) + tuple(rng.randrange(10) for _ in range(rng.randrange(0, 6)))
            exponent = rng.randrange(-30 - len(digits), -26)
        else:
            digits = (rng.randrange(1, 10),) + tuple(rng.randrange(10) for _ in range(rng.randrange(0, 44)))
            exponent = rng.randrange(-70, 6)
        cases.append((digits, exponent))
    return [(rng.randrange(2), d, e) for d, e in cases]


def decimal_record_cases():
    """(lo, mid, hi, flags): every scale, both signs, the largest magnitude and random ones."""
    records = [(0, 0, 0, 0), (1, 0, 0, 2 << 16 | 1 << 31), (0xFFFFFFFF,) * 3 + (28 << 16,),
               (0xFFFFFFFF,) * 3 + (1 << 31,), (0, 0, 1, 0), (0, 1, 0, 0)]
    for _ in range(2000):
        magnitude = rng.getrandbits(rng.choice((8, 32, 64, 96)))
        records.append((magnitude & 0xFFFFFFFF, magnitude >> 32 & 0xFFFFFFFF, magnitude >> 64,
                        rng.randrange(29) << 16 | rng.randrange(2) << 31))
    return records


def record_digits(lo, mid, hi, flags):
    sign = flags >> 31
    scale = flags >> 16 & 0xFF
    value = decimal.Decimal(lo | mid << 32 | hi << 64).scaleb(-scale, context=CONTEXT)
    digits = value.as_tuple().digits
    return "".join(map(str, digits)), scale, sign


# ---- Output ------------------------------------------------------------------------------------

def words(result):
    if result is None:
        return "false, {0, 0, 0, 0}"
    return "true, {%du, %du, %du, %du}" % result


def main(path):
    lines = ["// Written by net_arithmetic_oracle.py from CPython's datetime and decimal arithmetic.", ""]
    lines.append("const DateTicksCase kDateTicksCases[] = {")
    for value in date_ticks_cases():
        lines.append("    {%du, {%d, %d, %d, %d, %d, %d, %d, %d}}," % ((value,) + date_from_ticks(value)))
    lines.append("};")
    lines.append("const DatePartsCase kDatePartsCases[] = {")
    for parts, expected in date_parts_cases():
        lines.append("    {{%d, %d, %d, %d, %d, %d, %d, %d}, %s, %du}," % (
            parts + (c_bool(expected is not None), expected or 0)))
    lines.append("};")
    lines.append("const TimeSpanTicksCase kTimeSpanTicksCases[] = {")
    for ticks, span in timespan_cases():
        lines.append("    {%dLL, {%d, %d, %d}}," % (ticks, span.days, span.seconds, span.microseconds)
                     if ticks != INT64_MIN else
                     "    {INT64_MIN, {%d, %d, %d}}," % (span.days, span.seconds, span.microseconds))
    lines.append("};")
    lines.append("const TimedeltaCase kTimedeltaCases[] = {")
    for span, expected in timedelta_cases():
        lines.append("    {{%d, %d, %d}, %s, %dLL}," % (span.days, span.seconds, span.microseconds,
                                                    c_bool(expected is not None), expected or 0))
    lines.append("};")
    lines.append("const DecimalRecordCase kDecimalRecordCases[] = {")
    for record in decimal_record_cases():
        text, scale, sign = record_digits(*record)
        lines.append('    {{%du, %du, %du, %du}, "%s", %d, %d},' % (record + (text, scale, sign)))
    lines.append("};")
    lines.append("const DecimalDigitsCase kDecimalDigitsCases[] = {")
    for sign, digits, exponent in decimal_cases():
        exponent_text = "INT64_MIN" if exponent == INT64_MIN else "%dLL" % exponent
        lines.append('    {"%s", %d, %s, %s, %s},' % (
            "".join(map(str, digits)), sign, exponent_text,
            words(sound_decimal(sign, digits, exponent)), words(digit_fed_decimal(sign, digits, exponent))))
    lines.append("};")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
