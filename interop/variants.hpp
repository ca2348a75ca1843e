// Untyped arguments for .NET: the kind of a Python value, decided once, and the conversions of
// temporal, decimal and UUID values into their .NET forms, which .NET asks for through the
// service tables only when it needs the value.
//
// Not noexcept: every test may run Python code (an instance check, an attribute, utcoffset()).
#pragma once

#include <Python.h>

#include <cstdint>

#include "host/interop_contract.h"

namespace kalvero {

struct UtcOffsetResult {
    bool failed;           // a Python error is pending
    bool has_offset;
    int64_t offset_ticks;  // 0 without an offset
};

// "O&" converter into a Variant: 1, or 0 with TypeError "unknown variant type" (or the error of
// a failed import or instance test) pending.
int convert_to_variant(PyObject *object, void *variant);

// The UTC offset of an aware datetime or time; none for a naive one.
UtcOffsetResult get_utc_offset(PyObject *object);

// A date (or datetime: its date) as a DateTime value at midnight; 1, or 0 with OverflowError.
int convert_date_to_net(PyObject *date, uint64_t *ticks);
// 1 a DateTime, 2 a DateTimeOffset (offset_ticks set), 0 with an error pending.
int convert_datetime_to_net(PyObject *datetime, NetDateTime *value);
// The time of day in ticks: 1 without offset, 2 with, 0 with an error pending.
int convert_time_to_net(PyObject *time, NetDateTime *value);
int convert_timedelta_to_net(PyObject *delta, int64_t *ticks);
// Any object with sign, digits and exponent; 1, or 0 with an error pending.
int convert_decimal_tuple(PyObject *tuple, NetDecimal *value);
// A decimal.DecimalTuple, or a decimal.Decimal through its as_tuple(); else TypeError.
int convert_decimal_to_net(PyObject *object, NetDecimal *value);
// The 16 bytes of bytes_le; false with the error pending and guid untouched.
bool convert_uuid_to_net(PyObject *uuid, uint8_t *guid);

// A class of a standard module, found in the module table or else imported; a new reference, or
// null with ImportError pending.
PyObject *standard_class(const char *module, PyObject *name);
// 1 when the object is an instance of that class, 0 when not, -1 with the error pending.
int is_instance_of_class(PyObject *object, const char *module, PyObject *name);

}  // namespace kalvero
