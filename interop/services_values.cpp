// Groups 0 and 1 of the service tables: the .NET forms of the values behind Variants, and the
// Python values of .NET values. Not noexcept where Python code can run (instance tests,
// attributes, constructors): a forced unwind of the thread must pass through.
#include <Python.h>

#include <climits>

#include "interop/converters.hpp"
#include "interop/datetime_capsule.hpp"
#include "interop/interned_names.hpp"
#include "interop/net_arithmetic.hpp"
#include "interop/pyref.hpp"
#include "interop/service_tables.hpp"
#include "interop/string_view.hpp"
#include "interop/type_registry.hpp"
#include "interop/variants.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

namespace {

// ---- Group 0 ---------------------------------------------------------------------------------

// A converter of ours as a service: only the calling convention differs.
template <class Value, int (*Convert)(PyObject *, Value *)>
int32_t KALVERO_CLR_CALL read_through(py_object object, Value *value)
{
    return Convert(object, value);
}

// The same, for a converter that runs Python code (instance tests, attributes, `as_tuple()`) and
// reads the object after it: that code may drop the last other reference to an object .NET lends.
template <class Value, int (*Convert)(PyObject *, Value *)>
int32_t KALVERO_CLR_CALL read_held(py_object object, Value *value)
{
    const PyRef held = PyRef::borrow(object);
    return Convert(object, value);
}

uint8_t KALVERO_CLR_CALL read_truth(py_object object)
{
    // Exact bools cannot fail; any other object's failure stays pending for .NET to find, and its
    // __bool__ or __len__ is Python code.
    const PyRef held = PyRef::borrow(PyBool_Check(object) ? nullptr : object);
    return PyObject_IsTrue(object) > 0 ? 1 : 0;
}

int32_t KALVERO_CLR_CALL read_integer(py_object object, int64_t *value)
{
    if (PyLong_Check(object)) {
        const long long wide = PyLong_AsLongLong(object);
        if (!(wide == -1 && PyErr_Occurred() != nullptr)) {
            *value = wide;
            return wide >= INT32_MIN && wide <= INT32_MAX ? 1 : 2;
        }
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            const unsigned long long unsigned_wide = PyLong_AsUnsignedLongLong(object);
            if (!(unsigned_wide == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr)) {
                *value = static_cast<int64_t>(unsigned_wide);
                return 3;
            }
        }
        PyErr_Clear();
    }
    PyErr_Format(PyExc_TypeError, "can't build integer value from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

int32_t KALVERO_CLR_CALL read_double(py_object object, double *value)
{
    // Another type's __float__ is Python code, and CPython names the object's type after it.
    const PyRef held = PyRef::borrow(PyFloat_Check(object) ? nullptr : object);
    const double read = PyFloat_AsDouble(object);
    if (read == -1.0 && PyErr_Occurred() != nullptr)
        return 0;
    *value = read;
    return 1;
}

void KALVERO_CLR_CALL read_uuid(py_object object, uint8_t *guid)
{
    const PyRef held = PyRef::borrow(object);  // `bytes_le` is Python code
    (void)convert_uuid_to_net(object, guid);
}

constexpr PyToNetValues kToNetValues = {
    .read_string_view = read_through<StringView, get_string_view>,
    .read_truth = read_truth,
    .read_integer = read_integer,
    .read_double = read_double,
    .read_decimal = read_held<NetDecimal, convert_decimal_to_net>,
    .read_decimal_tuple = read_held<NetDecimal, convert_decimal_tuple>,
    .read_datetime = read_through<NetDateTime, convert_datetime_to_net>,
    .read_date = read_through<uint64_t, convert_date_to_net>,
    .read_time = read_through<NetDateTime, convert_time_to_net>,
    .read_timespan = read_through<int64_t, convert_timedelta_to_net>,
    .read_uuid = read_uuid,
};

// ---- Group 1 ---------------------------------------------------------------------------------

// Calls a class of a standard module; a new reference or null.
PyObject *call_standard_class(const char *module, PyObject *name, PyObject *args, PyObject *kwargs = nullptr)
{
    const PyRef cls = PyRef::steal(standard_class(module, name));
    return cls && args != nullptr ? PyObject_Call(cls.get(), args, kwargs) : nullptr;
}

PyObject *timedelta_of_ticks(const PyDateTime_CAPI *api, int64_t ticks)
{
    NetTimeSpanParts parts;
    NetTimeSpanParts_from_ticks(&parts, ticks);
    return api->Delta_FromDelta(parts.days, parts.seconds, parts.microseconds, 1, api->DeltaType);
}

PyObject *build_datetime(const NetDateParts &parts, PyObject *tzinfo)
{
    const PyRef args = PyRef::steal(Py_BuildValue("(iiiiiiiO)", parts.year, parts.month, parts.day, parts.hour,
                                                  parts.minute, parts.second, parts.microsecond, tzinfo));
    return call_standard_class("datetime", interned.datetime, args.get());
}

PyObject *make_fixed_timezone(const PyDateTime_CAPI *api, int64_t offset_ticks, PyObject *name)
{
    const PyRef offset = PyRef::steal(timedelta_of_ticks(api, offset_ticks));
    if (!offset)
        return nullptr;
    const PyRef args = PyRef::steal(name != nullptr ? PyTuple_Pack(2, offset.get(), name)
                                                    : PyTuple_Pack(1, offset.get()));
    return call_standard_class("datetime", interned.timezone, args.get());
}

PyObject *make_aware_datetime(const NetDateParts &parts, int64_t offset_ticks)
{
    const PyDateTime_CAPI *api = import_datetime_capsule();
    if (api == nullptr)
        return nullptr;
    const PyRef zone = PyRef::steal(make_fixed_timezone(api, offset_ticks, nullptr));
    return zone ? build_datetime(parts, zone.get()) : nullptr;
}

NetDateParts parts_of(uint64_t ticks)
{
    NetDateParts parts;
    NetDateParts_from_ticks(&parts, ticks);
    return parts;
}

// The registered type of the handle's object; null with *failed when asking .NET raised.
PyTypeObject *registered_type(clr_handle handle, clr_type_id type_id, bool *failed)
{
    PyTypeObject *type = find_type_by_handle(handle, type_id);
    *failed = PyErr_Occurred() != nullptr;
    return *failed ? nullptr : type;
}

py_object KALVERO_CLR_CALL make_wrapper_by_type_id(clr_handle handle, clr_type_id type_id)
{
    bool failed = false;
    PyTypeObject *type = registered_type(handle, type_id, &failed);
    if (type == nullptr) {
        release_handle(handle);
        if (!failed && PyErr_Occurred() == nullptr)
            PyErr_SetString(PyExc_TypeError, "unknown wrapper type");
        return nullptr;
    }
    return wrap_handle_for_service(handle, type);
}

py_object KALVERO_CLR_CALL make_bool(int32_t value) noexcept
{
    return PyBool_FromLong((value & 0xFF) != 0);
}

py_object KALVERO_CLR_CALL make_int32(int32_t value) noexcept
{
    return PyLong_FromLong(value);
}

py_object KALVERO_CLR_CALL make_uint32(uint32_t value) noexcept
{
    return PyLong_FromUnsignedLong(value);
}

py_object KALVERO_CLR_CALL make_int64(int64_t value) noexcept
{
    return PyLong_FromLongLong(value);
}

py_object KALVERO_CLR_CALL make_uint64(uint64_t value) noexcept
{
    return PyLong_FromUnsignedLongLong(value);
}

py_object KALVERO_CLR_CALL make_double(double value) noexcept
{
    return PyFloat_FromDouble(value);
}

py_object KALVERO_CLR_CALL make_decimal_entry(const NetDecimal *value)
{
    NetDecimalDigits expanded;
    NetDecimalDigits_init(&expanded, value);
    const int32_t count = NetDecimalDigits_count(&expanded);
    const uint8_t *digits = NetDecimalDigits_digits(&expanded);
    const PyRef digit_tuple = PyRef::steal(PyTuple_New(count));
    if (!digit_tuple)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        PyObject *digit = PyLong_FromLong(digits[i]);
        if (digit == nullptr)
            return nullptr;
        PyTuple_SET_ITEM(digit_tuple.get(), i, digit);
    }
    const PyRef triple = PyRef::steal(Py_BuildValue("(iOi)", NetDecimalDigits_negative(&expanded),
                                                    digit_tuple.get(), -NetDecimalDigits_scale(&expanded)));
    const PyRef args = PyRef::steal(triple ? PyTuple_Pack(1, triple.get()) : nullptr);
    return call_standard_class("decimal", interned.Decimal, args.get());
}

py_object KALVERO_CLR_CALL make_datetime(const NetDateTime *value)
{
    const NetDateParts parts = parts_of(value->ticks);
    if (parts.kind == 0) {
        const PyDateTime_CAPI *api = import_datetime_capsule();
        return api != nullptr ? api->DateTime_FromDateAndTime(parts.year, parts.month, parts.day, parts.hour,
                                                               parts.minute, parts.second, parts.microsecond,
                                                               Py_None, api->DateTimeType)
                              : nullptr;
    }
    if (parts.kind == 1) {
        const PyRef timezone = PyRef::steal(standard_class("datetime", interned.timezone));
        const PyRef utc = PyRef::steal(timezone ? PyObject_GetAttr(timezone.get(), interned.utc) : nullptr);
        return utc ? build_datetime(parts, utc.get()) : nullptr;
    }
    return make_aware_datetime(parts, value->offset_ticks);
}

py_object KALVERO_CLR_CALL make_datetime_with_offset(const NetDateTime *value)
{
    return make_aware_datetime(parts_of(value->ticks), value->offset_ticks);
}

py_object KALVERO_CLR_CALL make_timedelta(int64_t ticks)
{
    const PyDateTime_CAPI *api = import_datetime_capsule();
    return api != nullptr ? timedelta_of_ticks(api, ticks) : nullptr;
}

py_object KALVERO_CLR_CALL make_timezone(const clr_char16 *name, int32_t name_length, int64_t offset_ticks)
{
    const PyDateTime_CAPI *api = import_datetime_capsule();
    if (api == nullptr)
        return nullptr;
    PyRef decoded;
    if (name_length != -1) {
        decoded = PyRef::steal(decode_utf16(name, name_length));
        if (!decoded)
            return nullptr;
    }
    return make_fixed_timezone(api, offset_ticks, decoded.get());
}

py_object KALVERO_CLR_CALL make_uuid(const uint8_t *guid)
{
    const PyRef bytes = PyRef::steal(PyBytes_FromStringAndSize(reinterpret_cast<const char *>(guid), 16));
    const PyRef args = PyRef::steal(PyTuple_New(0));
    const PyRef kwargs = PyRef::steal(bytes && args ? PyDict_New() : nullptr);
    if (!kwargs || PyDict_SetItem(kwargs.get(), interned.bytes_le, bytes.get()) < 0)
        return nullptr;
    return call_standard_class("uuid", interned.UUID, args.get(), kwargs.get());
}

py_object KALVERO_CLR_CALL make_char(int32_t code_unit) noexcept
{
    const clr_char16 unit = static_cast<clr_char16>(code_unit & 0xFFFF);
    return decode_utf16(&unit, 1);
}

constexpr PyFromNetValues kFromNetValues = {
    .make_wrapper_by_type_id = make_wrapper_by_type_id,
    .make_bool = make_bool,
    .make_int32 = make_int32,
    .make_uint32 = make_uint32,
    .make_int64 = make_int64,
    .make_uint64 = make_uint64,
    .make_double = make_double,
    .make_decimal_entry = make_decimal_entry,
    .make_datetime = make_datetime,
    .make_datetime_with_offset = make_datetime_with_offset,
    .make_timedelta = make_timedelta,
    .make_timezone = make_timezone,
    .make_uuid = make_uuid,
    .make_char = make_char,
};

// ---- Group 3 ---------------------------------------------------------------------------------

int32_t KALVERO_CLR_CALL try_make_wrapper_by_type_id(clr_handle handle, clr_type_id type_id, py_object *wrapper)
{
    bool failed = false;
    PyTypeObject *type = registered_type(handle, type_id, &failed);
    if (type == nullptr) {
        release_handle(handle);
        if (!failed && PyErr_Occurred() == nullptr)
            return 0;
        *wrapper = nullptr;
        return -1;
    }
    *wrapper = wrap_handle_for_service(handle, type);
    return *wrapper != nullptr ? 1 : -1;
}

constexpr PyWrapWithStatus kWrapWithStatus = {.try_make_wrapper_by_type_id = try_make_wrapper_by_type_id};

}  // namespace

const PyToNetValues *to_net_values_group() noexcept
{
    return &kToNetValues;
}

const PyFromNetValues *from_net_values_group() noexcept
{
    return &kFromNetValues;
}

const PyWrapWithStatus *wrap_with_status_group() noexcept
{
    return &kWrapWithStatus;
}

}  // namespace kalvero
