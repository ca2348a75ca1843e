// What the stand-in collections share: the log line of every collection delegate call, the
// enumerators they hand out, and the argument checks of .NET's collections.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "host/interop_contract.h"
#include "standin/interop/library_objects.h"
#include "standin/runtime/event_log.h"

namespace standin {

// "interop collection method=<Class>::<Method> handle=H <argument>=<number>... [value=<text>]",
// <Class> the short name of the .NET class, `value` the text of the value the call carried (null
// for a call that carries none). Formats nothing while logging is off.
void log_collection_call(std::string_view method, clr_handle handle, std::initializer_list<LogNumber> arguments = {},
                         const std::string *value = nullptr);

// The state behind an enumerator: the collection's state and the position of the next item.
class EnumeratorState final : public LibraryState {
public:
    explicit EnumeratorState(std::shared_ptr<LibraryState> of) : source(std::move(of)) {}
    std::shared_ptr<LibraryState> source;
    std::size_t position = 0;
};

// The type id of every enumerator, of type System.Collections.Generic.IEnumerator`1.
constexpr clr_type_id kEnumeratorTypeId = 120;

// A new enumerator of `source` into *enumerator, for the caller; -1 after raising.
int32_t new_enumerator(std::shared_ptr<LibraryState> source, TypedHandle *enumerator);

// The enumerator of a handle, or null after raising.
std::shared_ptr<EnumeratorState> enumerator_or_raise(clr_handle handle);

// The position of the item at which MoveNext raises, from KALVERO_STANDIN_MOVE_NEXT_THROW_AT (a
// decimal position); npos when unset.
std::size_t move_next_throw_position();

// Raises System.InvalidOperationException "Enumeration failed at item <n>." for MoveNext.
void raise_move_next_failure(std::size_t position);

// Raises System.ArgumentOutOfRangeException for the .NET parameter `name`.
void raise_out_of_range(std::string_view name);

// The state of a handle as a T, or null after raising (System.InvalidCastException when the
// object is of another kind, with the .NET name `expected`).
template <class T>
std::shared_ptr<T> state_or_raise(clr_handle handle, std::string_view expected)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return nullptr;
    auto state = std::dynamic_pointer_cast<T>(state_of(*object));
    if (state == nullptr)
        raise_invalid_cast(object->type_name, expected);
    return state;
}

// IndexBy of .NET's collections: the first index from start (0 when has_start is 0) up to stop
// (the size when has_stop is 0) whose item `matches`; -1 when none does, or after raising.
template <class Items, class Matches>
int32_t index_in_range(const Items &items, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop,
                       Matches matches)
{
    const auto size = static_cast<int32_t>(items.size());
    const int32_t first = has_start ? start : 0;
    const int32_t end = has_stop ? std::min(stop, size) : size;
    if (first < 0 || first > size || end < 0) {
        raise_out_of_range(first < 0 || first > size ? "startIndex" : "count");
        return -1;
    }
    for (int32_t i = first; i < end; ++i)
        if (matches(items[i]))
            return i;
    return -1;
}

}  // namespace standin
