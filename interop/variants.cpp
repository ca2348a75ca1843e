#include "interop/variants.hpp"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "interop/converters.hpp"
#include "interop/datetime_capsule.hpp"
#include "interop/interned_names.hpp"
#include "interop/net_arithmetic.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

namespace {

// Written with the same value by every caller.
std::atomic<const PyDateTime_CAPI *> last_capsule{nullptr};

constexpr const char kDateTimeRange[] = "value too large or too small for .Net DateTime";
constexpr const char kDecimalRange[] = "value too large for .Net decimal";

// An interned name of the few that the conversions look up, made once and kept for the process as
// the interned names are; null without an error when it cannot be made.
PyObject *lookup_name(const char *text)
{
    struct Name {
        const char *text;
        PyObject *name;
    };
    static Name names[] = {{"decimal", nullptr}, {"uuid", nullptr},           {"datetime", nullptr},
                           {"datetime_CAPI", nullptr}, {"io", nullptr}, {"kalvero.vestra", nullptr}};
    for (Name &entry : names) {
        if (std::strcmp(entry.text, text) != 0)
            continue;
        if (entry.name == nullptr && (entry.name = PyUnicode_InternFromString(text)) == nullptr)
            PyErr_Clear();
        return entry.name;
    }
    return nullptr;
}

// A module already in the interpreter's module table, or null without an error. Held: reading its
// attributes can run Python code (a module's __getattr__) that takes it out of the table.
PyRef imported_module(const char *name)
{
    PyObject *modules = PyImport_GetModuleDict();
    PyObject *key = lookup_name(name);
    PyObject *module = modules != nullptr && key != nullptr ? PyDict_GetItemWithError(modules, key) : nullptr;
    if (module == nullptr)
        PyErr_Clear();
    return PyRef::borrow(module != nullptr && PyModule_Check(module) ? module : nullptr);
}

int set_kind(Variant *variant, int32_t kind)
{
    variant->kind = kind;
    return 1;
}

// Steps 8 to 11 of the kind order: the capsule's types, datetime before the date it derives from.
int datetime_kind(PyObject *object, const PyDateTime_CAPI *api)
{
    if (PyObject_TypeCheck(object, api->DeltaType))
        return VARIANT_TIMEDELTA;
    if (PyObject_TypeCheck(object, api->DateTimeType))
        return VARIANT_DATETIME;
    if (PyObject_TypeCheck(object, api->DateType))
        return VARIANT_DATE;
    if (PyObject_TypeCheck(object, api->TimeType))
        return VARIANT_TIME;
    return -1;
}

bool is_bytes_like(PyObject *object)
{
    return (PyBytes_Check(object) || PyByteArray_Check(object) || Py_TYPE(object) == &PyMemoryView_Type) &&
           PyObject_CheckBuffer(object);
}

NetDateParts date_parts(PyObject *date)
{
    NetDateParts parts;
    NetDateParts_init(&parts);
    parts.year = PyDateTime_GET_YEAR(date);
    parts.month = PyDateTime_GET_MONTH(date);
    parts.day = PyDateTime_GET_DAY(date);
    return parts;
}

bool timedelta_ticks(PyObject *delta, int64_t *ticks)
{
    const NetTimeSpanParts parts = {PyDateTime_DELTA_GET_DAYS(delta), PyDateTime_DELTA_GET_SECONDS(delta),
                                    PyDateTime_DELTA_GET_MICROSECONDS(delta)};
    return NetTimeSpanParts_to_ticks(&parts, ticks);
}

// Finishes a DateTime or DateTimeOffset from the parts and the offset found.
int finish_net_datetime(const NetDateParts &parts, const UtcOffsetResult &offset, NetDateTime *value,
                        const char *range_message)
{
    uint64_t ticks = 0;
    if (!NetDateParts_to_ticks(&parts, &ticks)) {
        PyErr_SetString(PyExc_OverflowError, range_message);
        return 0;
    }
    value->ticks = ticks;
    if (!offset.has_offset)
        return 1;
    value->offset_ticks = offset.offset_ticks;
    return 2;
}

// The exponent of a decimal tuple: false with the error pending.
bool read_exponent(PyObject *tuple, int64_t *exponent)
{
    const PyRef value = PyRef::steal(PyObject_GetAttr(tuple, interned.exponent));
    if (!value)
        return false;
    if (PyUnicode_Check(value.get())) {
        if (PyUnicode_CompareWithASCIIString(value.get(), "F") == 0)
            PyErr_Format(PyExc_OverflowError, "value too large for .Net '%s'", "Decimal");
        else if (PyUnicode_CompareWithASCIIString(value.get(), "n") == 0 ||
                 PyUnicode_CompareWithASCIIString(value.get(), "N") == 0)
            PyErr_SetString(PyExc_OverflowError, "value is not a number");
        else
            PyErr_Format(PyExc_TypeError, "can't build '%s' from exponent value '%U'", "Decimal", value.get());
        return false;
    }
    if (!PyLong_Check(value.get())) {
        PyErr_Format(PyExc_TypeError, "unknown exponent type '%s'", Py_TYPE(value.get())->tp_name);
        return false;
    }
    const long long read = PyLong_AsLongLong(value.get());
    if (read == -1 && PyErr_Occurred() != nullptr)
        return false;
    *exponent = read;
    return true;
}

// The coefficient's digits, most significant first. A digit outside 0 to 9 would feed the
// arithmetic a wrong value: refused, as decimal.Decimal refuses it.
bool read_digits(PyObject *tuple, std::vector<uint8_t> *digits)
{
    const PyRef value = PyRef::steal(PyObject_GetAttr(tuple, interned.digits));
    if (!value)
        return false;
    PyRef sequence = PyRef::steal(PySequence_Fast(value.get(), "coefficient must be a tuple of digits"));
    if (!sequence)
        return false;
    // A digit's __index__ is Python code, which could change a list while it is read: a tuple
    // of the same items cannot change.
    if (PyList_Check(sequence.get()) && !(sequence = PyRef::steal(PyList_AsTuple(sequence.get()))))
        return false;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence.get());
    try {
        digits->resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        PyErr_NoMemory();
        return false;
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        const long digit = PyLong_AsLong(PySequence_Fast_GET_ITEM(sequence.get(), i));
        if (digit == -1 && PyErr_Occurred() != nullptr)
            return false;
        if (digit < 0 || digit > 9) {
            PyErr_SetString(PyExc_ValueError, "coefficient must be a tuple of digits");
            return false;
        }
        (*digits)[static_cast<size_t>(i)] = static_cast<uint8_t>(digit);
    }
    return true;
}

}  // namespace

const PyDateTime_CAPI *import_datetime_capsule()
{
    // As PyCapsule_Import, served by the module table when datetime is there.
    const PyDateTime_CAPI *api = nullptr;
    if (const PyRef module = imported_module("datetime")) {
        PyObject *attribute = lookup_name("datetime_CAPI");
        const PyRef capsule = PyRef::steal(attribute != nullptr ? PyObject_GetAttr(module.get(), attribute) : nullptr);
        if (capsule && PyCapsule_IsValid(capsule.get(), PyDateTime_CAPSULE_NAME))
            api = static_cast<const PyDateTime_CAPI *>(PyCapsule_GetPointer(capsule.get(), PyDateTime_CAPSULE_NAME));
        PyErr_Clear();
    }
    if (api == nullptr)
        api = static_cast<const PyDateTime_CAPI *>(PyCapsule_Import(PyDateTime_CAPSULE_NAME, 0));
    if (api != nullptr)
        last_capsule.store(api, std::memory_order_relaxed);
    return api;
}

PyObject *standard_class(const char *module, PyObject *name)
{
    // The module table answers for a module already imported; an import serves the first use.
    if (const PyRef found = imported_module(module)) {
        PyObject *attribute = PyObject_GetAttr(found.get(), name);
        if (attribute != nullptr)
            return attribute;
        PyErr_Clear();
    }
    return import_module_attribute(module, name);
}

int is_instance_of_class(PyObject *object, const char *module, PyObject *name)
{
    const PyRef cls = PyRef::steal(standard_class(module, name));
    if (!cls)
        return -1;
    // A class of the plain metaclass answers by its subtypes; others may define their own test.
    if (PyType_Check(cls.get()) && Py_TYPE(cls.get()) == &PyType_Type)
        return PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(cls.get())) ? 1 : 0;
    return PyObject_IsInstance(object, cls.get());
}

namespace {

// The kinds of the items collections carry most, decided without the look-ups by name: an exact
// str, bytes, bytearray, memoryview, list or tuple, or a wrapper of this module, is an instance of
// none of the decimal, UUID and datetime classes, so the full order gives it the same kind. -1: not
// one of those.
int32_t exact_builtin_kind(PyObject *object, Variant *variant) noexcept
{
    PyTypeObject *type = Py_TYPE(object);
    if (type == &PyUnicode_Type)
        return VARIANT_STR;
    if (type == &PyBytes_Type || type == &PyByteArray_Type || type == &PyMemoryView_Type)
        return VARIANT_BYTES_LIKE;
    if (type == &PyList_Type)
        return VARIANT_LIST;
    if (type == &PyTuple_Type)
        return VARIANT_TUPLE;
    int32_t handle_kind = HANDLE_KIND_OBJECT;
    if (!get_wrapper_kind(object, &handle_kind) || handle_of(object) == 0)
        return -1;
    variant->value = handle_of(object);
    return handle_kind == HANDLE_KIND_VALUE ? VARIANT_VALUE_HANDLE : VARIANT_OBJECT_HANDLE;
}

}  // namespace

int convert_to_variant(PyObject *object, void *record)
{
    auto *variant = static_cast<Variant *>(record);
    variant->value = reinterpret_cast<uintptr_t>(object);
    if (object == Py_None)
        return set_kind(variant, VARIANT_NONE);
    if (PyBool_Check(object))
        return set_kind(variant, VARIANT_BOOL);
    const int integer = is_integer_object(object);
    if (integer != 0)
        return integer == 1 ? set_kind(variant, VARIANT_INTEGER) : 0;
    if (PyFloat_Check(object))
        return set_kind(variant, VARIANT_FLOAT);
    const int32_t builtin = exact_builtin_kind(object, variant);
    if (builtin >= 0)
        return set_kind(variant, builtin);

    // A DecimalTuple is a tuple: it is told apart before the tuple test.
    struct NamedKind {
        const char *module;
        PyObject *name;
        int32_t kind;
    };
    const NamedKind named[] = {
        {"decimal", interned.DecimalTuple, VARIANT_DECIMAL_TUPLE},
        {"decimal", interned.Decimal, VARIANT_DECIMAL},
        {"uuid", interned.UUID, VARIANT_UUID},
    };
    for (const NamedKind &entry : named) {
        const int is = is_instance_of_class(object, entry.module, entry.name);
        if (is != 0)
            return is > 0 ? set_kind(variant, entry.kind) : 0;
    }

    const PyDateTime_CAPI *api = import_datetime_capsule();
    if (api == nullptr)
        return 0;
    const int temporal = datetime_kind(object, api);
    if (temporal >= 0)
        return set_kind(variant, temporal);

    if (PyUnicode_Check(object))
        return set_kind(variant, VARIANT_STR);
    if (is_bytes_like(object))
        return set_kind(variant, VARIANT_BYTES_LIKE);
    if (PyList_CheckExact(object))
        return set_kind(variant, VARIANT_LIST);
    if (PyTuple_CheckExact(object))
        return set_kind(variant, VARIANT_TUPLE);

    // This module's wrappers by their release slot, others by their class marker.
    HandleArg wrapper = {0, 0};
    if (get_wrapper_kind(object, &wrapper.handle_kind))
        wrapper.handle = handle_of(object);
    else if (!convert_to_handle(object, &wrapper))
        wrapper = {0, 0};
    if (wrapper.handle != 0) {
        variant->value = wrapper.handle;
        return set_kind(variant, wrapper.handle_kind == HANDLE_KIND_VALUE ? VARIANT_VALUE_HANDLE
                                                                           : VARIANT_OBJECT_HANDLE);
    }
    PyErr_SetString(PyExc_TypeError, "unknown variant type");
    return 0;
}

UtcOffsetResult get_utc_offset(PyObject *object)
{
    UtcOffsetResult result = {false, false, 0};
    const PyRef tzinfo = PyRef::steal(PyObject_GetAttr(object, interned.tzinfo));
    if (!tzinfo) {
        result.failed = true;
        return result;
    }
    if (tzinfo.get() == Py_None)
        return result;
    const PyRef offset = PyRef::steal(PyObject_CallMethodObjArgs(object, interned.utcoffset, nullptr));
    if (!offset) {
        result.failed = true;
        return result;
    }
    if (offset.get() == Py_None)
        return result;
    const PyDateTime_CAPI *api = last_capsule.load(std::memory_order_relaxed);
    if (api == nullptr)
        api = import_datetime_capsule();
    if (api == nullptr) {
        result.failed = true;
        return result;
    }
    if (!PyObject_TypeCheck(offset.get(), api->DeltaType)) {
        PyErr_SetString(PyExc_TypeError, "instance utcoffset() return wrong value");
        result.failed = true;
        return result;
    }
    if (!timedelta_ticks(offset.get(), &result.offset_ticks)) {
        PyErr_SetString(PyExc_OverflowError, "value too large or too small utc offset");
        result.failed = true;
        result.offset_ticks = 0;
        return result;
    }
    result.has_offset = true;
    return result;
}

int convert_date_to_net(PyObject *date, uint64_t *ticks)
{
    const NetDateParts parts = date_parts(date);
    if (!NetDateParts_to_ticks(&parts, ticks)) {
        PyErr_SetString(PyExc_OverflowError, kDateTimeRange);
        return 0;
    }
    return 1;
}

// The fields are read before the zone is asked: its utcoffset() is Python code, which may drop
// the last other reference to the object (the item of a list it empties). The object is held
// until the zone has answered.
int convert_datetime_to_net(PyObject *datetime, NetDateTime *value)
{
    NetDateParts parts = date_parts(datetime);
    parts.hour = PyDateTime_DATE_GET_HOUR(datetime);
    parts.minute = PyDateTime_DATE_GET_MINUTE(datetime);
    parts.second = PyDateTime_DATE_GET_SECOND(datetime);
    parts.microsecond = PyDateTime_DATE_GET_MICROSECOND(datetime);
    const PyRef held = PyRef::borrow(datetime);
    const UtcOffsetResult offset = get_utc_offset(datetime);
    if (offset.failed)
        return 0;
    return finish_net_datetime(parts, offset, value,
                               offset.has_offset ? "value too large or too small for .Net DateTimeOffSet"
                                                 : kDateTimeRange);
}

int convert_time_to_net(PyObject *time, NetDateTime *value)
{
    NetDateParts parts;
    NetDateParts_init(&parts);
    parts.hour = PyDateTime_TIME_GET_HOUR(time);
    parts.minute = PyDateTime_TIME_GET_MINUTE(time);
    parts.second = PyDateTime_TIME_GET_SECOND(time);
    parts.microsecond = PyDateTime_TIME_GET_MICROSECOND(time);
    const PyRef held = PyRef::borrow(time);  // as for a datetime
    const UtcOffsetResult offset = get_utc_offset(time);
    if (offset.failed)
        return 0;
    return finish_net_datetime(parts, offset, value, kDateTimeRange);
}

int convert_timedelta_to_net(PyObject *delta, int64_t *ticks)
{
    if (!timedelta_ticks(delta, ticks)) {
        PyErr_SetString(PyExc_OverflowError, "value too large or too small for .Net TimeSpan");
        return 0;
    }
    return 1;
}

int convert_decimal_tuple(PyObject *tuple, NetDecimal *value)
{
    int64_t exponent = 0;
    if (!read_exponent(tuple, &exponent))
        return 0;
    const PyRef sign_object = PyRef::steal(PyObject_GetAttr(tuple, interned.sign));
    if (!sign_object)
        return 0;
    const long sign = PyLong_AsLong(sign_object.get());
    if (sign == -1 && PyErr_Occurred() != nullptr)
        return 0;
    std::vector<uint8_t> digits;
    if (!read_digits(tuple, &digits))
        return 0;
    // Rounded once over every dropped digit: a 5 followed by more digits is more than a half.
    if (!NetDecimal_from_digits(digits.data(), digits.size(), sign != 0 ? 1 : 0, exponent, value)) {
        PyErr_SetString(PyExc_OverflowError, kDecimalRange);
        return 0;
    }
    return 1;
}

int convert_decimal_to_net(PyObject *object, NetDecimal *value)
{
    const int is_tuple = is_instance_of_class(object, "decimal", interned.DecimalTuple);
    if (is_tuple != 0)
        return is_tuple > 0 ? convert_decimal_tuple(object, value) : 0;
    const int is_decimal = is_instance_of_class(object, "decimal", interned.Decimal);
    if (is_decimal < 0)
        return 0;
    if (is_decimal == 0) {
        PyErr_Format(PyExc_TypeError, "can't build Decimal from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    const PyRef tuple = PyRef::steal(PyObject_CallMethodObjArgs(object, interned.as_tuple, nullptr));
    return tuple ? convert_decimal_tuple(tuple.get(), value) : 0;
}

bool convert_uuid_to_net(PyObject *uuid, uint8_t *guid)
{
    const PyRef bytes = PyRef::steal(PyObject_GetAttr(uuid, interned.bytes_le));
    if (!bytes)
        return false;
    if (!PyBytes_Check(bytes.get()) || PyBytes_GET_SIZE(bytes.get()) != 16) {
        // Copying fewer or more than 16 bytes would read or write past a buffer.
        PyErr_Format(PyExc_TypeError, "can't build Guid from '%s'", Py_TYPE(uuid)->tp_name);
        return false;
    }
    std::memcpy(guid, PyBytes_AS_STRING(bytes.get()), 16);
    return true;
}

}  // namespace kalvero
