#include "standin/interop/dotnet_values.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

// Deeper nesting is refused: a list that holds itself would never end.
constexpr int kMaxDepth = 64;

}  // namespace

const PyStaticCallbacks *service_tables_or_raise()
{
    const PyStaticCallbacks *tables = registered().static_callbacks;
    const PyObjApiCallbacks *api = registered().obj_api;
    if (tables == nullptr || tables->to_net_values == nullptr || tables->from_net_values == nullptr ||
        tables->buffers == nullptr || tables->lists == nullptr || tables->list_items == nullptr ||
        tables->sequences == nullptr || api == nullptr) {
        raise_dotnet_exception("System.InvalidOperationException", "The service tables are not registered.");
        return nullptr;
    }
    return tables;
}

namespace {

void decref(py_object object)
{
    if (object != nullptr)
        registered().obj_api->decref_object(object);
}

py_object as_object(uintptr_t value)
{
    return reinterpret_cast<py_object>(value);
}

bool read_bytes(const PyBufferServices &buffers, py_object object, NetValue *value)
{
    const int32_t size = buffers.buffer_struct_size();
    if (size <= 0) {
        raise_dotnet_exception("System.InvalidOperationException", "The buffer record has no size.");
        return false;
    }
    std::vector<unsigned char> record(static_cast<size_t>(size) + 16);
    // Aligned for the pointers the record holds.
    void *buffer = record.data() + (16 - reinterpret_cast<uintptr_t>(record.data()) % 16) % 16;
    buffers.init_buffer(buffer);
    BufferSpan span = {0, 0, nullptr};
    const int32_t got = buffers.get_buffer(object, buffer, &span);
    if (got == 1) {
        const auto *data = static_cast<const uint8_t *>(span.data);
        value->bytes.assign(data, data + span.length);
        value->kind = NetValueKind::Bytes;
    }
    if (span.held == 1)
        buffers.release_buffer(buffer);
    return got == 1;
}

// read_uuid has no failure answer: a failed read leaves the bytes as they were. A UUID whose bytes
// are the pattern is told from a failure by asking whether an error is pending, which takes it:
// it comes back as a .NET exception with the Python error's text.
bool read_guid(const PyToNetValues &to_net, py_object object, NetValue *value)
{
    static constexpr uint8_t kUnread[16] = {0xDE, 0xAD, 0xBE, 0xEF, 0x0B, 0xAD, 0xF0, 0x0D,
                                            0xDE, 0xAD, 0xBE, 0xEF, 0x0B, 0xAD, 0xF0, 0x0D};
    std::memcpy(value->guid, kUnread, 16);
    to_net.read_uuid(object, value->guid);
    value->kind = NetValueKind::Guid;
    if (std::memcmp(value->guid, kUnread, 16) != 0)
        return true;
    py_object text = nullptr;
    StringView view = {-1, 0, nullptr};
    if (registered().catch_and_clear_error(&text, &view) != 0)
        return true;
    bool malformed = false;
    const std::optional<StoredString> message = read_string_view(view, &malformed);
    decref(text);
    raise_dotnet_exception("System.InvalidOperationException",
                           message ? utf8_of(message->points) : std::string("The Guid could not be read."));
    return false;
}

bool read_handle(const Variant &variant, NetValue *value)
{
    value->kind = variant.kind == VARIANT_OBJECT_HANDLE ? NetValueKind::Object : NetValueKind::Value;
    value->arrived = variant.value;
    const StandinObject *object = live_object_or_raise(variant.value);
    if (object == nullptr)
        return false;
    value->type_id = object->type_id;
    // The wrapper keeps its handle: the value holds a reference of its own.
    value->handle = OwnedHandle(new_reference(variant.value, false));
    return value->handle.get() != 0;
}

bool read_variant_at(const Variant &variant, NetValue *value, int depth);

bool read_each_item(const PyStaticCallbacks &tables, bool is_list, py_object object, NetValue *value, int depth);

// The items of a list (list services) or a tuple (sequence services), each text in the log.
bool read_items(const PyStaticCallbacks &tables, const Variant &variant, NetValue *value, int depth)
{
    const bool is_list = variant.kind == VARIANT_LIST;
    value->kind = is_list ? NetValueKind::List : NetValueKind::Tuple;
    if (depth >= kMaxDepth) {
        raise_dotnet_exception("System.InsufficientExecutionStackException", "The values are nested too deeply.");
        return false;
    }
    // Held while its items are read, as .NET keeps any Python object beyond one call: reading an
    // item can run Python code (a zone's utcoffset()) that empties the list this one is an item of.
    const py_object object = as_object(variant.value);
    registered().obj_api->incref_object(object);
    const bool read = read_each_item(tables, is_list, object, value, depth);
    decref(object);
    return read;
}

bool read_each_item(const PyStaticCallbacks &tables, bool is_list, py_object object, NetValue *value, int depth)
{
    const int32_t count = is_list ? tables.lists->list_length32(object) : tables.lists->sequence_length32(object);
    if (count < 0)
        return false;
    for (int32_t index = 0; index < count; ++index) {
        Variant item = {VARIANT_NONE, 0};
        const int32_t status = is_list ? tables.list_items->list_get_item(object, index, &item)
                                       : tables.sequences->sequence_get_item(object, index, &item);
        if (status != PY_STATUS_OK)
            return false;
        NetValue read;
        const bool ok = read_variant_at(item, &read, depth + 1);
        // A sequence item's reference came with the Variant; a handle kind's stays the sequence's.
        if (!is_list && item.kind != VARIANT_OBJECT_HANDLE && item.kind != VARIANT_VALUE_HANDLE)
            decref(as_object(item.value));
        if (!ok)
            return false;
        if (logging_enabled())
            log_event("interop", "value_item",
                      {{"depth", log_number(depth + 1)}, {"index", log_number(index)}, {"text", net_value_text(read)}});
        value->items.push_back(std::move(read));
    }
    return true;
}

bool read_variant_at(const Variant &variant, NetValue *value, int depth)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    if (tables == nullptr)
        return false;
    const PyToNetValues &to_net = *tables->to_net_values;
    const py_object object = as_object(variant.value);
    value->variant_kind = variant.kind;
    NetDecimal decimal = {0, 0, 0, 0};
    NetDateTime datetime = {0, 0};
    int32_t answer = 0;
    switch (variant.kind) {
    case VARIANT_NONE:
        value->kind = NetValueKind::Null;
        return true;
    case VARIANT_OBJECT_HANDLE:
    case VARIANT_VALUE_HANDLE:
        return read_handle(variant, value);
    case VARIANT_STR: {
        StringView view = {-1, 0, nullptr};
        if (to_net.read_string_view(object, &view) != 1)
            return false;
        bool malformed = false;
        std::optional<StoredString> text = read_string_view(view, &malformed);
        value->kind = NetValueKind::String;
        value->text = text ? std::move(*text) : StoredString{};
        return true;
    }
    case VARIANT_BYTES_LIKE:
        return read_bytes(*tables->buffers, object, value);
    case VARIANT_BOOL:
        value->kind = NetValueKind::Bool;
        value->boolean = to_net.read_truth(object) != 0;
        return true;
    case VARIANT_INTEGER:
        answer = to_net.read_integer(object, &value->integer);
        value->kind = answer == 1 ? NetValueKind::Int32 : answer == 2 ? NetValueKind::Int64 : NetValueKind::UInt64;
        return answer >= 1 && answer <= 3;
    case VARIANT_FLOAT:
        value->kind = NetValueKind::Double;
        return to_net.read_double(object, &value->real) == 1;
    case VARIANT_DECIMAL:
    case VARIANT_DECIMAL_TUPLE:
        answer = variant.kind == VARIANT_DECIMAL ? to_net.read_decimal(object, &decimal)
                                                 : to_net.read_decimal_tuple(object, &decimal);
        value->kind = NetValueKind::Decimal;
        value->decimal[0] = decimal.lo, value->decimal[1] = decimal.mid;
        value->decimal[2] = decimal.hi, value->decimal[3] = decimal.flags;
        return answer == 1;
    case VARIANT_DATETIME:
        answer = to_net.read_datetime(object, &datetime);
        value->kind = answer == 2 ? NetValueKind::DateTimeOffset : NetValueKind::DateTime;
        value->ticks = datetime.ticks;
        value->offset_ticks = answer == 2 ? datetime.offset_ticks : 0;
        return answer == 1 || answer == 2;
    case VARIANT_DATE:
        value->kind = NetValueKind::Date;
        return to_net.read_date(object, &value->ticks) == 1;
    case VARIANT_TIME:
        answer = to_net.read_time(object, &datetime);
        value->kind = NetValueKind::Time;
        value->ticks = datetime.ticks;
        value->has_offset = answer == 2;
        value->offset_ticks = answer == 2 ? datetime.offset_ticks : 0;
        return answer == 1 || answer == 2;
    case VARIANT_TIMEDELTA: {
        int64_t ticks = 0;
        value->kind = NetValueKind::TimeSpan;
        answer = to_net.read_timespan(object, &ticks);
        value->ticks = static_cast<uint64_t>(ticks);
        return answer == 1;
    }
    case VARIANT_UUID:
        return read_guid(to_net, object, value);
    case VARIANT_LIST:
    case VARIANT_TUPLE:
        return read_items(*tables, variant, value, depth);
    default:
        raise_dotnet_exception("System.ArgumentException",
                               "The variant kind " + std::to_string(variant.kind) + " is unknown.");
        return false;
    }
}

std::string hex_of(const uint8_t *bytes, size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

py_object build_list(const PyStaticCallbacks &tables, const NetValue &value)
{
    if (value.items.size() > INT32_MAX) {
        raise_dotnet_exception("System.OverflowException", "Too many items for a list.");
        return nullptr;
    }
    py_object list = nullptr;
    py_object *slots = tables.lists->new_list32(static_cast<int32_t>(value.items.size()), &list);
    if (slots == nullptr && list == nullptr)
        return nullptr;
    for (size_t i = 0; i < value.items.size(); ++i) {
        py_object item = build_py_value(value.items[i]);
        if (item == nullptr) {
            decref(list);  // empty slots are allowed in a list that is released
            return nullptr;
        }
        tables.list_items->store_item(slots, static_cast<int32_t>(i), item);
    }
    return list;
}

}  // namespace

bool read_variant(const Variant &variant, NetValue *value)
{
    return read_variant_at(variant, value, 0);
}

py_object build_py_value(const NetValue &value)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    if (tables == nullptr)
        return nullptr;
    const PyFromNetValues &from_net = *tables->from_net_values;
    NetDateTime datetime = {value.ticks, value.offset_ticks};
    NetDecimal decimal = {value.decimal[0], value.decimal[1], value.decimal[2], value.decimal[3]};
    switch (value.kind) {
    case NetValueKind::Null:
        return new_py_string(std::nullopt);
    case NetValueKind::Bool:
        return from_net.make_bool(value.boolean ? 1 : 0);
    case NetValueKind::Int32:
        return from_net.make_int32(static_cast<int32_t>(value.integer));
    case NetValueKind::Int64:
        return from_net.make_int64(value.integer);
    case NetValueKind::UInt64:
        return from_net.make_uint64(static_cast<uint64_t>(value.integer));
    case NetValueKind::Double:
        return from_net.make_double(value.real);
    case NetValueKind::String:
        return new_py_string(value.text);
    case NetValueKind::Bytes:
        if (value.bytes.size() > INT32_MAX || registered().build_py_bytearray == nullptr) {
            raise_dotnet_exception("System.InvalidOperationException", "The bytes cannot be built.");
            return nullptr;
        }
        return registered().build_py_bytearray(value.bytes.data(), static_cast<int32_t>(value.bytes.size()));
    case NetValueKind::Decimal:
        return from_net.make_decimal_entry(&decimal);
    case NetValueKind::DateTime:
    case NetValueKind::Date:
        return from_net.make_datetime(&datetime);
    case NetValueKind::DateTimeOffset:
        return from_net.make_datetime_with_offset(&datetime);
    case NetValueKind::Time:
    case NetValueKind::TimeSpan:
        return from_net.make_timedelta(static_cast<int64_t>(value.ticks));
    case NetValueKind::Guid:
        return from_net.make_uuid(value.guid);
    case NetValueKind::Object:
    case NetValueKind::Value: {
        const clr_handle handle = new_reference(value.handle.get(), true);
        return handle != 0 ? from_net.make_wrapper_by_type_id(handle, value.type_id) : nullptr;
    }
    case NetValueKind::List:
    case NetValueKind::Tuple:
        return build_list(*tables, value);
    }
    return nullptr;
}

std::string net_value_text(const NetValue &value)
{
    const auto number = [](const char *prefix, auto n) { return prefix + std::to_string(n); };
    switch (value.kind) {
    case NetValueKind::Null:
        return "null";
    case NetValueKind::Bool:
        return value.boolean ? "bool:1" : "bool:0";
    case NetValueKind::Int32:
        return number("int32:", value.integer);
    case NetValueKind::Int64:
        return number("int64:", value.integer);
    case NetValueKind::UInt64:
        return number("uint64:", static_cast<uint64_t>(value.integer));
    case NetValueKind::Double: {
        char text[40];
        std::snprintf(text, sizeof text, "double:%.17g", value.real);
        return text;
    }
    case NetValueKind::String: {
        PropertyValue shown;
        shown.string = value.text;
        return utf8_of(value_text(describe::text(""), shown));
    }
    case NetValueKind::Bytes:
        return "bytes:" + hex_of(value.bytes.data(), value.bytes.size());
    case NetValueKind::Decimal:
        return "decimal:" + std::to_string(value.decimal[0]) + ":" + std::to_string(value.decimal[1]) + ":" +
               std::to_string(value.decimal[2]) + ":" + std::to_string((value.decimal[3] >> 16) & 0xFF) + ":" +
               std::to_string(value.decimal[3] >> 31);
    case NetValueKind::DateTime:
        return "datetime:" + std::to_string(value.ticks & ((uint64_t{1} << 62) - 1)) + ":" +
               std::to_string(value.ticks >> 62);
    case NetValueKind::DateTimeOffset:
        return "datetimeoffset:" + std::to_string(value.ticks) + ":" + std::to_string(value.offset_ticks);
    case NetValueKind::Date:
        return number("date:", value.ticks);
    case NetValueKind::Time:
        return number("time:", value.ticks) + (value.has_offset ? ":" + std::to_string(value.offset_ticks) : "");
    case NetValueKind::TimeSpan:
        return number("timespan:", static_cast<int64_t>(value.ticks));
    case NetValueKind::Guid:
        return "guid:" + hex_of(value.guid, 16);
    case NetValueKind::Object:
        return number("object:", value.arrived);
    case NetValueKind::Value:
        return number("value:", value.arrived);
    case NetValueKind::List:
        return number("list:", value.items.size());
    case NetValueKind::Tuple:
        return number("tuple:", value.items.size());
    }
    return "unknown";
}

}  // namespace standin
