// The control API of the value services: the round trip of Python values through their .NET forms,
// every entry of the registered service tables called by name, and walks of lists and tuples for
// the benchmarks. Everything goes through the tables the module registered.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "standin/interop/control_results.h"
#include "standin/interop/dotnet_values.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

using namespace standin;

#define CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// ---- Entries called by name, their arguments and answer as 64-bit words --------------------

template <class T>
T from_word(uint64_t word)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(static_cast<uintptr_t>(word));
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(word);
    else
        return static_cast<T>(word);
}

template <class T>
uint64_t to_word(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(value);
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<uint64_t>(value);
    else if constexpr (std::is_signed_v<T>)
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    else
        return static_cast<uint64_t>(value);
}

template <class R, class... A, std::size_t... I>
uint64_t call_words(R(KALVERO_CLR_CALL *entry)(A...), const uint64_t *words, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>) {
        entry(from_word<A>(words[I])...);
        return 0;
    } else {
        return to_word(entry(from_word<A>(words[I])...));
    }
}

template <class R, class... A>
constexpr int32_t arity(R(KALVERO_CLR_CALL *)(A...))
{
    return sizeof...(A);
}

struct ServiceEntry {
    std::string_view name;
    int32_t arity;
    uint64_t (*call)(const PyStaticCallbacks &tables, const uint64_t *words);
};

#define SERVICE(group, type, entry)                                                                    \
    ServiceEntry                                                                                       \
    {                                                                                                  \
        #entry, arity(type{}.entry), [](const PyStaticCallbacks &tables, const uint64_t *words) {      \
            const auto function = tables.group->entry;                                                 \
            return call_words(function, words, std::make_index_sequence<arity(type{}.entry)>());       \
        }                                                                                              \
    }

const ServiceEntry kServices[] = {
    SERVICE(to_net_values, PyToNetValues, read_string_view),
    SERVICE(to_net_values, PyToNetValues, read_truth),
    SERVICE(to_net_values, PyToNetValues, read_integer),
    SERVICE(to_net_values, PyToNetValues, read_double),
    SERVICE(to_net_values, PyToNetValues, read_decimal),
    SERVICE(to_net_values, PyToNetValues, read_decimal_tuple),
    SERVICE(to_net_values, PyToNetValues, read_datetime),
    SERVICE(to_net_values, PyToNetValues, read_date),
    SERVICE(to_net_values, PyToNetValues, read_time),
    SERVICE(to_net_values, PyToNetValues, read_timespan),
    SERVICE(to_net_values, PyToNetValues, read_uuid),
    SERVICE(from_net_values, PyFromNetValues, make_wrapper_by_type_id),
    SERVICE(from_net_values, PyFromNetValues, make_bool),
    SERVICE(from_net_values, PyFromNetValues, make_int32),
    SERVICE(from_net_values, PyFromNetValues, make_uint32),
    SERVICE(from_net_values, PyFromNetValues, make_int64),
    SERVICE(from_net_values, PyFromNetValues, make_uint64),
    SERVICE(from_net_values, PyFromNetValues, make_double),
    SERVICE(from_net_values, PyFromNetValues, make_decimal_entry),
    SERVICE(from_net_values, PyFromNetValues, make_datetime),
    SERVICE(from_net_values, PyFromNetValues, make_datetime_with_offset),
    SERVICE(from_net_values, PyFromNetValues, make_timedelta),
    SERVICE(from_net_values, PyFromNetValues, make_timezone),
    SERVICE(from_net_values, PyFromNetValues, make_uuid),
    SERVICE(from_net_values, PyFromNetValues, make_char),
    SERVICE(buffers, PyBufferServices, buffer_struct_size),
    SERVICE(buffers, PyBufferServices, init_buffer),
    SERVICE(buffers, PyBufferServices, get_buffer),
    SERVICE(buffers, PyBufferServices, release_buffer),
    SERVICE(wrap_with_status, PyWrapWithStatus, try_make_wrapper_by_type_id),
    SERVICE(iterators, PyIteratorServices, iterator_next),
    SERVICE(lists, PyListServices, list_length32),
    SERVICE(lists, PyListServices, list_length64),
    SERVICE(lists, PyListServices, list_pop_discard),
    SERVICE(lists, PyListServices, list_clear),
    SERVICE(lists, PyListServices, sequence_length32),
    SERVICE(lists, PyListServices, sequence_length64),
    SERVICE(lists, PyListServices, get_iterator),
    SERVICE(lists, PyListServices, object_length),
    SERVICE(lists, PyListServices, new_list32),
    SERVICE(lists, PyListServices, new_list64),
    SERVICE(lists, PyListServices, read_char),
    SERVICE(list_items, PyListItemServices, list_get_item),
    SERVICE(list_items, PyListItemServices, list_set_item),
    SERVICE(list_items, PyListItemServices, list_append),
    SERVICE(list_items, PyListItemServices, list_insert),
    SERVICE(list_items, PyListItemServices, list_remove),
    SERVICE(list_items, PyListItemServices, list_contains),
    SERVICE(list_items, PyListItemServices, list_index),
    SERVICE(list_items, PyListItemServices, store_item),
    SERVICE(list_items, PyListItemServices, make_ilist_wrapper),
    SERVICE(list_items, PyListItemServices, make_arraylist_wrapper),
    SERVICE(list_items, PyListItemServices, make_array_wrapper),
    SERVICE(sequences, PySequenceServices, sequence_get_item),
    SERVICE(sequences, PySequenceServices, sequence_contains),
    SERVICE(sequences, PySequenceServices, sequence_index),
};

void decref(py_object object)
{
    if (object != nullptr)
        registered().obj_api->decref_object(object);
}

// One item of the round trip: [kind, text, value], or null with the error pending.
py_object round_trip_item(const PyStaticCallbacks &tables, py_object values, int32_t index)
{
    Variant variant = {VARIANT_NONE, 0};
    if (tables.list_items->list_get_item(values, index, &variant) != PY_STATUS_OK)
        return nullptr;
    NetValue value;
    if (!read_variant(variant, &value))
        return nullptr;
    const std::string text = net_value_text(value);
    if (logging_enabled())
        log_event("interop", "round_trip",
                  {{"index", log_number(index)}, {"kind", log_number(variant.kind)}, {"text", text}});
    // Every part is made before the list, whose slots must all be filled before Python sees it.
    OwnedPyObject kind(tables.from_net_values->make_int32(variant.kind));
    OwnedPyObject shown(kind.get() != nullptr ? make_py_str(text) : nullptr);
    OwnedPyObject rebuilt(shown.get() != nullptr ? build_py_value(value) : nullptr);
    if (rebuilt.get() == nullptr)
        return nullptr;
    py_object triple = nullptr;
    py_object *slots = tables.lists->new_list32(3, &triple);
    if (slots == nullptr)
        return nullptr;
    tables.list_items->store_item(slots, 0, kind.release());
    tables.list_items->store_item(slots, 1, shown.release());
    tables.list_items->store_item(slots, 2, rebuilt.release());
    return triple;
}

py_object round_trip(py_object values)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    if (tables == nullptr)
        return nullptr;
    const int32_t count = tables->lists->list_length32(values);
    if (count < 0)
        return nullptr;
    OwnedPyObject results;
    // A list of no items has no item array: only a null list is a failure.
    py_object *slots = tables->lists->new_list32(count, results.out());
    if (results.get() == nullptr)
        return nullptr;
    for (int32_t index = 0; index < count; ++index) {
        py_object item = round_trip_item(*tables, values, index);
        if (item == nullptr)
            return nullptr;  // the slots not filled yet are allowed in a list that is released
        tables->list_items->store_item(slots, index, item);
    }
    return results.release();
}

}  // namespace

// Each item of the list `values` taken as a Variant, read into its .NET form and built back: a new
// list of [kind, text, value] lists, or null with the error a service left pending.
CONTROL_EXPORT py_object standin_control_round_trip(py_object values)
{
    return control_result("round_trip", [&] { return round_trip(values); });
}

// Calls the registered entry of that name with `count` arguments as 64-bit words (pointers and
// integers as their values, doubles as their bit patterns) and stores its answer in *result (0
// for none). 1 when called; 0 for an unknown name, a wrong count or no registered table.
CONTROL_EXPORT int32_t standin_control_service(const char *name, const uint64_t *args, int32_t count, uint64_t *result)
{
    const PyStaticCallbacks *tables = registered().static_callbacks;
    if (name == nullptr || result == nullptr || tables == nullptr)
        return 0;
    for (const ServiceEntry &entry : kServices) {
        if (entry.name != name)
            continue;
        if (entry.arity != count || (count > 0 && args == nullptr))
            return 0;
        *result = entry.call(*tables, args);
        return 1;
    }
    return 0;
}

// The .NET side walking a list with the list services (or a tuple with the sequence services,
// each item's reference given back): the number of items, or -1 with the error pending.
CONTROL_EXPORT int64_t standin_control_walk_list(py_object list)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    const int32_t count = tables != nullptr ? tables->lists->list_length32(list) : -1;
    for (int32_t index = 0; index < count; ++index) {
        Variant item = {VARIANT_NONE, 0};
        if (tables->list_items->list_get_item(list, index, &item) != PY_STATUS_OK)
            return -1;
    }
    return count;
}

CONTROL_EXPORT int64_t standin_control_walk_tuple(py_object sequence)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    const int32_t count = tables != nullptr ? tables->lists->sequence_length32(sequence) : -1;
    for (int32_t index = 0; index < count; ++index) {
        Variant item = {VARIANT_NONE, 0};
        if (tables->sequences->sequence_get_item(sequence, index, &item) != PY_STATUS_OK)
            return -1;
        if (item.kind != VARIANT_OBJECT_HANDLE && item.kind != VARIANT_VALUE_HANDLE)
            decref(reinterpret_cast<py_object>(item.value));
    }
    return count;
}

// Every item of the list read into its .NET form (not built back): the number of items, or -1.
CONTROL_EXPORT int64_t standin_control_read_list(py_object list)
{
    const PyStaticCallbacks *tables = service_tables_or_raise();
    const int32_t count = tables != nullptr ? tables->lists->list_length32(list) : -1;
    for (int32_t index = 0; index < count; ++index) {
        Variant item = {VARIANT_NONE, 0};
        NetValue value;
        if (tables->list_items->list_get_item(list, index, &item) != PY_STATUS_OK || !read_variant(item, &value))
            return -1;
    }
    return count;
}
