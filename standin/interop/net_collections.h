// The stand-in's .NET collections: a List`1 of objects, an ArrayList, object and string arrays, a
// read-only collection with a count and a plain enumerable, all holding their items as NetValues
// (the .NET form of what the module handed over). The KaApi classes work on them whichever class
// the module calls, as .NET's interfaces would.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "standin/interop/dotnet_values.h"
#include "standin/interop/library_objects.h"

namespace standin {

enum class CollectionKind { List, ArrayList, Array, StringArray, ReadOnlyCollection, Enumerable };

class NetCollection final : public LibraryState {
public:
    explicit NetCollection(CollectionKind of) : kind(of) {}
    CollectionKind kind;
    std::vector<NetValue> items;

    bool fixed_size() const { return kind == CollectionKind::Array || kind == CollectionKind::StringArray; }
    bool read_only() const { return kind == CollectionKind::ReadOnlyCollection || kind == CollectionKind::Enumerable; }
};

// The kind of a control-API name ("List", "ArrayList", "Array", "StringArray",
// "ReadOnlyCollection", "Enumerable").
std::optional<CollectionKind> collection_kind(std::string_view name);

// A new collection of these items, for the caller; 0 after raising.
clr_handle new_collection(CollectionKind kind, std::vector<NetValue> items);

// The collection of a handle, or null after raising.
std::shared_ptr<NetCollection> collection_or_raise(clr_handle handle);
// The collection of a handle if it is one, else null; raises nothing.
std::shared_ptr<NetCollection> collection_of(clr_handle handle);

// Equality and order as .NET's default comparer sees the values: equal when of the same kind and
// value (handles: the same object). compare answers false after raising
// System.InvalidOperationException for values it cannot order.
bool values_equal(const NetValue &a, const NetValue &b);
bool compare_values(const NetValue &a, const NetValue &b, int *order);

// A copy whose handles are references of the assembly's own; false after raising.
bool copy_value(const NetValue &from, NetValue *to);

// Whether a string array may hold the value: a string or null; raises
// System.ArrayTypeMismatchException when not.
bool storable(const NetCollection &collection, const NetValue &value);
// The same test without raising.
bool holds(const NetCollection &collection, const NetValue &value);

}  // namespace standin
