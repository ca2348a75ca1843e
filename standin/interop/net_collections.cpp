#include "standin/interop/net_collections.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

struct KindName {
    std::string_view name;
    CollectionKind kind;
    const char *type_name;
    clr_type_id type_id;
};

constexpr KindName kKinds[] = {
    {"List", CollectionKind::List, "System.Collections.Generic.List`1", 110},
    {"ArrayList", CollectionKind::ArrayList, "System.Collections.ArrayList", 111},
    {"Array", CollectionKind::Array, "System.Object[]", 112},
    {"StringArray", CollectionKind::StringArray, "System.String[]", 113},
    {"ReadOnlyCollection", CollectionKind::ReadOnlyCollection,
     "System.Collections.ObjectModel.ReadOnlyCollection`1", 114},
    {"Enumerable", CollectionKind::Enumerable, "System.Collections.IEnumerable", 115},
};

bool is_number(NetValueKind kind)
{
    return kind == NetValueKind::Int32 || kind == NetValueKind::Int64 || kind == NetValueKind::UInt64 ||
           kind == NetValueKind::Double;
}

template <class T>
int three_way(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

std::optional<CollectionKind> collection_kind(std::string_view name)
{
    for (const KindName &row : kKinds)
        if (row.name == name)
            return row.kind;
    return std::nullopt;
}

clr_handle new_collection(CollectionKind kind, std::vector<NetValue> items)
{
    const KindName &row = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                        [kind](const KindName &k) { return k.kind == kind; });
    auto state = std::make_shared<NetCollection>(kind);
    state->items = std::move(items);
    LibraryState *made_state = state.get();
    const clr_handle made =
        new_dotnet_object(row.type_name, row.type_id, std::make_unique<LibraryReference>(std::move(state)), true);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    made_state->origin = made;
    return made;
}

std::shared_ptr<NetCollection> collection_of(clr_handle handle)
{
    const StandinObject *object = attached_runtime() != nullptr ? attached_runtime()->find_object(handle) : nullptr;
    return object != nullptr ? std::dynamic_pointer_cast<NetCollection>(state_of(*object)) : nullptr;
}

std::shared_ptr<NetCollection> collection_or_raise(clr_handle handle)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return nullptr;
    auto collection = std::dynamic_pointer_cast<NetCollection>(state_of(*object));
    if (collection == nullptr)
        raise_invalid_cast(object->type_name, "System.Collections.ICollection");
    return collection;
}

bool values_equal(const NetValue &a, const NetValue &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case NetValueKind::Null:
        return true;
    case NetValueKind::Bool:
        return a.boolean == b.boolean;
    case NetValueKind::Double:
        return a.real == b.real;
    case NetValueKind::String:
        return a.text.points == b.text.points;
    case NetValueKind::Bytes:
        return a.bytes == b.bytes;
    case NetValueKind::Decimal:
        return std::memcmp(a.decimal, b.decimal, sizeof a.decimal) == 0;
    case NetValueKind::Guid:
        return std::memcmp(a.guid, b.guid, sizeof a.guid) == 0;
    case NetValueKind::Object:
    case NetValueKind::Value: {
        const StandinObject *x = live_object_or_raise(a.handle.get());
        const StandinObject *y = live_object_or_raise(b.handle.get());
        return x != nullptr && y != nullptr && objects_equal(a.handle.get(), *x, b.handle.get(), *y);
    }
    case NetValueKind::List:
    case NetValueKind::Tuple:
        return false;  // reference types: a copy is another object
    default:
        return a.integer == b.integer && a.ticks == b.ticks && a.offset_ticks == b.offset_ticks &&
               a.has_offset == b.has_offset;
    }
}

bool compare_values(const NetValue &a, const NetValue &b, int *order)
{
    if (is_number(a.kind) && a.kind == b.kind) {
        *order = a.kind == NetValueKind::Double ? three_way(a.real, b.real)
                 : a.kind == NetValueKind::UInt64
                     ? three_way(static_cast<uint64_t>(a.integer), static_cast<uint64_t>(b.integer))
                     : three_way(a.integer, b.integer);
        return true;
    }
    if (a.kind == b.kind && a.kind == NetValueKind::String) {
        *order = three_way(a.text.points, b.text.points);
        return true;
    }
    if (a.kind == b.kind && a.kind == NetValueKind::Bool) {
        *order = three_way(a.boolean, b.boolean);
        return true;
    }
    if (a.kind == NetValueKind::Null || b.kind == NetValueKind::Null) {
        *order = three_way(a.kind != NetValueKind::Null, b.kind != NetValueKind::Null);
        return true;
    }
    raise_dotnet_exception("System.InvalidOperationException", "Failed to compare two elements in the array.");
    return false;
}

bool copy_value(const NetValue &from, NetValue *to)
{
    to->kind = from.kind;
    to->variant_kind = from.variant_kind;
    to->boolean = from.boolean;
    to->integer = from.integer;
    to->real = from.real;
    to->text = from.text;
    to->bytes = from.bytes;
    std::memcpy(to->decimal, from.decimal, sizeof to->decimal);
    to->ticks = from.ticks;
    to->offset_ticks = from.offset_ticks;
    to->has_offset = from.has_offset;
    std::memcpy(to->guid, from.guid, sizeof to->guid);
    to->arrived = from.arrived;
    to->type_id = from.type_id;
    if (from.handle.get() != 0) {
        const clr_handle kept = new_reference(from.handle.get(), false);
        if (kept == 0)
            return false;
        to->handle = OwnedHandle(kept);
    }
    to->items.clear();
    for (const NetValue &item : from.items) {
        to->items.emplace_back();
        if (!copy_value(item, &to->items.back()))
            return false;
    }
    return true;
}

bool holds(const NetCollection &collection, const NetValue &value)
{
    return collection.kind != CollectionKind::StringArray || value.kind == NetValueKind::String ||
           value.kind == NetValueKind::Null;
}

bool storable(const NetCollection &collection, const NetValue &value)
{
    if (holds(collection, value))
        return true;
    raise_dotnet_exception("System.ArrayTypeMismatchException",
                           "Attempted to access an element as a type incompatible with the array.");
    return false;
}

}  // namespace standin
