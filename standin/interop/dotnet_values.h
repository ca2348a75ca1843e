// .NET values as the assembly holds them after reading a Python value through the service tables
// the module registered, and back.
//
// A Variant the module hands over (a collection item, a list item, an iterator's item) is read
// into a NetValue with read_variant: the Variant's kind picks the group-0 service (or the list and
// sequence services for kinds 15 and 16), and the value keeps its .NET form. build_py_value makes
// the Python object again through group 1 (and the list services for lists). Both go through the
// registered tables only, never through the module's internal names, and raise nothing of their
// own: on failure the module's Python error is pending and they answer false / null.
//
// A NetValue owns what it holds: an object or value handle is a reference of the assembly's own
// (a new handle of the object the Variant named), released when the value goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/interop_contract.h"
#include "standin/interop/library_objects.h"

namespace standin {

enum class NetValueKind {
    Null,
    Bool,
    Int32,
    Int64,
    UInt64,
    Double,
    String,
    Bytes,
    Decimal,
    DateTime,        // ticks with the kind in the top two bits
    DateTimeOffset,  // ticks (kind bits 0) and offset_ticks
    Date,            // a DateTime at midnight, kind 0
    Time,            // ticks of the time of day; with an offset when has_offset
    TimeSpan,
    Guid,
    Object,
    Value,
    List,
    Tuple
};

struct NetValue {
    NetValueKind kind = NetValueKind::Null;
    int32_t variant_kind = VARIANT_NONE;  // the Variant kind it was read from
    bool boolean = false;
    int64_t integer = 0;                  // Int32 and Int64 sign-extended, UInt64 its bit pattern
    double real = 0;
    StoredString text;
    std::vector<uint8_t> bytes;
    uint32_t decimal[4] = {0, 0, 0, 0};   // lo, mid, hi, flags
    uint64_t ticks = 0;                   // DateTime, DateTimeOffset, Date, Time; TimeSpan as int64
    int64_t offset_ticks = 0;
    bool has_offset = false;              // Time
    uint8_t guid[16] = {};                // Guid byte order
    clr_handle arrived = 0;               // Object, Value: the handle the Variant carried
    OwnedHandle handle;                   // Object, Value: the assembly's own reference
    clr_type_id type_id = 0;              // Object, Value
    std::vector<NetValue> items;          // List, Tuple
};

// The tables the module registered, complete with the object callbacks; null after raising
// System.InvalidOperationException when something is missing.
const PyStaticCallbacks *service_tables_or_raise();

// Reads the value behind a Variant; false with the module's Python error pending (or a .NET
// exception raised) when a service failed or the kind is unknown.
bool read_variant(const Variant &variant, NetValue *value);

// A new Python object for the value, built through the registered services; null with a Python
// error pending. Lists and tuples come back as lists (only lists can be built there); a Date as a
// naive datetime at midnight and a Time as the timedelta of its time of day, their .NET forms.
py_object build_py_value(const NetValue &value);

// The value's text: null, bool:1, int32:-5, double:%.17g, string:w1:len2:ab, bytes:<hex>,
// decimal:<lo>:<mid>:<hi>:<scale>:<sign>, datetime:<ticks>:<kind>, datetimeoffset:<ticks>:<offset>,
// date:<ticks>, time:<ticks>[:<offset>], timespan:<ticks>, guid:<hex>, object:<handle>,
// value:<handle>, list:<count>, tuple:<count>.
std::string net_value_text(const NetValue &value);

}  // namespace standin
