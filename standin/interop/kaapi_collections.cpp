// The collection methods of the KaApi classes over the stand-in's collections (net_collections.h).
// Every call is logged with its arguments; a Variant is read once, and shows as the text of what
// was read.
#include "standin/interop/kaapi_collections.h"

#include <algorithm>
#include <string>

#include "standin/interop/collection_calls.h"
#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

void raise_not_supported(const char *message)
{
    raise_dotnet_exception("System.NotSupportedException", message);
}

// Whether the collection may change (`resizes`: and change its count); raises when not.
bool modifiable(const NetCollection &collection, bool resizes)
{
    if (collection.read_only()) {
        raise_not_supported("Collection is read-only.");
        return false;
    }
    if (resizes && collection.fixed_size()) {
        raise_not_supported("Collection was of a fixed size.");
        return false;
    }
    return true;
}

bool in_range(const NetCollection &collection, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < collection.items.size();
}

// One call: logs it, then finds the collection.
std::shared_ptr<NetCollection> enter(std::string_view method, clr_handle self,
                                     std::initializer_list<LogNumber> arguments = {})
{
    log_collection_call(method, self, arguments);
    return collection_or_raise(self);
}

// One call that carries a value: reads it once, first of all (reading can run Python code and
// fail), logs the call with the text of what was read, then finds the collection. Null when the
// value could not be read, its error pending, or after raising.
std::shared_ptr<NetCollection> enter_with_value(std::string_view method, clr_handle self,
                                                std::initializer_list<LogNumber> arguments,
                                                const Variant *variant, NetValue *value)
{
    const bool read = variant != nullptr && read_variant(*variant, value);
    if (logging_enabled()) {
        const std::string shown = variant == nullptr ? "null_pointer" : read ? net_value_text(*value) : "unreadable";
        log_collection_call(method, self, arguments, &shown);
    }
    if (variant == nullptr)
        raise_null_argument("value");
    return read ? collection_or_raise(self) : nullptr;
}

}  // namespace

int32_t collection_length(std::string_view method, clr_handle self)
{
    auto c = enter(method, self, {});
    return c != nullptr ? static_cast<int32_t>(c->items.size()) : -1;
}

int32_t collection_contains(std::string_view method, clr_handle self, const Variant *item)
{
    NetValue value;
    auto c = enter_with_value(method, self, {}, item, &value);
    if (c == nullptr)
        return 0;
    return std::any_of(c->items.begin(), c->items.end(), [&](const NetValue &v) { return values_equal(v, value); });
}

int32_t collection_count_of(std::string_view method, clr_handle self, const Variant *item)
{
    NetValue value;
    auto c = enter_with_value(method, self, {}, item, &value);
    if (c == nullptr)
        return 0;
    return static_cast<int32_t>(
        std::count_if(c->items.begin(), c->items.end(), [&](const NetValue &v) { return values_equal(v, value); }));
}

int32_t collection_get_item(std::string_view method, clr_handle self, int32_t index, py_object *item)
{
    auto c = enter(method, self, {{"index", index}});
    if (c == nullptr || item == nullptr)
        return -1;
    if (!in_range(*c, index))
        return CLR_ITEM_OUT_OF_RANGE;
    *item = build_py_value(c->items[index]);
    return *item != nullptr ? CLR_ITEM_OK : -1;
}

py_object collection_get_item_no_check(std::string_view method, clr_handle self, int32_t index)
{
    auto c = enter(method, self, {{"index", index}});
    if (c == nullptr)
        return nullptr;
    if (!in_range(*c, index)) {
        raise_out_of_range("index");
        return nullptr;
    }
    return build_py_value(c->items[index]);
}

int32_t collection_set_item(std::string_view method, clr_handle self, int32_t index, const Variant *item,
                            bool checked)
{
    NetValue value;
    auto c = enter_with_value(method, self, {{"index", index}}, item, &value);
    if (c == nullptr || !modifiable(*c, false))
        return -1;
    if (!in_range(*c, index)) {
        if (checked)
            return CLR_ITEM_OUT_OF_RANGE;
        raise_out_of_range("index");
        return -1;
    }
    if (!storable(*c, value))
        return -1;
    c->items[index] = std::move(value);
    return CLR_ITEM_OK;
}

int32_t collection_remove_at(std::string_view method, clr_handle self, int32_t index)
{
    auto c = enter(method, self, {{"index", index}});
    if (c == nullptr || !modifiable(*c, true))
        return -1;
    if (!in_range(*c, index))
        return CLR_ITEM_OUT_OF_RANGE;
    c->items.erase(c->items.begin() + index);
    return 0;
}

void collection_insert(std::string_view method, clr_handle self, int32_t index, const Variant *item, bool append)
{
    NetValue value;
    auto c = append ? enter_with_value(method, self, {}, item, &value)
                    : enter_with_value(method, self, {{"index", index}}, item, &value);
    if (c == nullptr || !modifiable(*c, true))
        return;
    if (append)
        index = static_cast<int32_t>(c->items.size());
    if (index < 0 || static_cast<std::size_t>(index) > c->items.size()) {
        raise_out_of_range("index");
        return;
    }
    c->items.insert(c->items.begin() + index, std::move(value));
}

int32_t collection_remove(std::string_view method, clr_handle self, const Variant *item)
{
    NetValue value;
    auto c = enter_with_value(method, self, {}, item, &value);
    if (c == nullptr || !modifiable(*c, true))
        return 0;
    auto found = std::find_if(c->items.begin(), c->items.end(), [&](const NetValue &v) { return values_equal(v, value); });
    if (found == c->items.end())
        return 0;
    c->items.erase(found);
    return 1;
}

int32_t collection_pop(std::string_view method, clr_handle self, int32_t has_index, int32_t index, py_object *item)
{
    auto c = enter(method, self, {{"has_index", has_index}, {"index", index}});
    if (c == nullptr || item == nullptr || !modifiable(*c, true))
        return -1;
    if (c->items.empty())
        return CLR_POP_EMPTY;
    const auto size = static_cast<int32_t>(c->items.size());
    int32_t at = has_index ? index : size - 1;
    if (at < 0)
        at += size;
    if (at < 0 || at >= size)
        return CLR_POP_OUT_OF_RANGE;
    *item = build_py_value(c->items[at]);
    if (*item == nullptr)
        return -1;
    c->items.erase(c->items.begin() + at);
    return CLR_POP_OK;
}

void collection_clear(std::string_view method, clr_handle self)
{
    auto c = enter(method, self, {});
    if (c != nullptr && modifiable(*c, true))
        c->items.clear();
}

// Copies of another collection's items, or nullopt when `other` is none.
static std::optional<std::vector<NetValue>> copies_of(const HandleArg *other, bool *failed)
{
    *failed = false;
    auto source = other != nullptr ? collection_of(other->handle) : nullptr;
    if (source == nullptr)
        return std::nullopt;
    std::vector<NetValue> copies(source->items.size());
    for (std::size_t i = 0; i < copies.size(); ++i)
        if (!copy_value(source->items[i], &copies[i])) {
            *failed = true;
            return std::nullopt;
        }
    return copies;
}

int32_t collection_inplace_concat(std::string_view method, clr_handle self, const HandleArg *other)
{
    auto c = enter(method, self, {{"other", other != nullptr ? other->handle : 0}});
    if (c == nullptr || !modifiable(*c, true))
        return 0;
    bool failed;
    auto copies = copies_of(other, &failed);
    if (!copies)
        return 0;
    for (NetValue &value : *copies)
        c->items.push_back(std::move(value));
    return 1;
}

void collection_inplace_repeat(std::string_view method, clr_handle self, int32_t times)
{
    auto c = enter(method, self, {{"count", times}});
    if (c == nullptr || !modifiable(*c, true))
        return;
    const std::size_t size = c->items.size();
    if (times <= 0) {
        c->items.clear();
        return;
    }
    for (int32_t run = 1; run < times; ++run)
        for (std::size_t i = 0; i < size; ++i) {
            c->items.emplace_back();
            if (!copy_value(c->items[i], &c->items.back()))
                return;
        }
}

int32_t collection_set_items(std::string_view method, clr_handle self, const HandleArg *source, int32_t start,
                             int32_t count, int32_t step)
{
    auto c = enter(method, self,
                   {{"source", source != nullptr ? source->handle : 0}, {"start", start}, {"count", count},
                    {"step", step}});
    if (c == nullptr || !modifiable(*c, false))
        return 0;
    bool failed;
    auto copies = copies_of(source, &failed);
    // Only a source the collection can hold whole is copied; otherwise the caller goes item by item.
    if (!copies || copies->size() != static_cast<std::size_t>(count) ||
        !std::all_of(copies->begin(), copies->end(), [&](const NetValue &v) { return holds(*c, v); }))
        return 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t at = start + k * step;
        if (!in_range(*c, at)) {
            raise_out_of_range("index");
            return 0;
        }
        c->items[at] = std::move((*copies)[k]);
    }
    return 1;
}

void collection_remove_items(std::string_view method, clr_handle self, int32_t start, int32_t count, int32_t step,
                             bool lowest_first_runs)
{
    auto c = enter(method, self, {{"start", start}, {"count", count}, {"step", step}});
    if (c == nullptr || !modifiable(*c, true) || count <= 0)
        return;
    // An array list takes a run of step -1 from its lowest index up.
    if (lowest_first_runs && step == -1) {
        start += count - 1;
    }
    for (int32_t k = 0; k < count; ++k) {
        const int32_t at = start + k * step;
        if (!in_range(*c, at)) {
            raise_out_of_range("index");
            return;
        }
        c->items.erase(c->items.begin() + at);
    }
}

void collection_reverse(std::string_view method, clr_handle self)
{
    auto c = enter(method, self, {});
    if (c != nullptr && modifiable(*c, false))
        std::reverse(c->items.begin(), c->items.end());
}

void collection_sort(std::string_view method, clr_handle self, int32_t reversed)
{
    auto c = enter(method, self, {{"reverse", reversed}});
    if (c == nullptr || !modifiable(*c, false))
        return;
    bool failed = false;
    std::stable_sort(c->items.begin(), c->items.end(), [&](const NetValue &a, const NetValue &b) {
        int order = 0;
        if (failed || !compare_values(a, b, &order)) {
            failed = true;
            return false;
        }
        return reversed ? order > 0 : order < 0;
    });
}

int32_t collection_index_by(std::string_view method, clr_handle self, int32_t has_start, int32_t start,
                            int32_t has_stop, int32_t stop, const Variant *item)
{
    NetValue value;
    auto c = enter_with_value(method, self,
                              {{"has_start", has_start}, {"start", start}, {"has_stop", has_stop}, {"stop", stop}},
                              item, &value);
    if (c == nullptr)
        return -1;
    return index_in_range(c->items, has_start, start, has_stop, stop,
                          [&](const NetValue &candidate) { return values_equal(candidate, value); });
}

void collection_ensure_capacity(std::string_view method, clr_handle self, int32_t count)
{
    enter(method, self, {{"count", count}});
}

int32_t collection_get_enumerator(std::string_view method, clr_handle self, TypedHandle *enumerator)
{
    auto c = enter(method, self, {});
    return c != nullptr ? new_enumerator(c, enumerator) : -1;
}

int32_t collection_move_next(std::string_view method, clr_handle self, py_object *item)
{
    log_collection_call(method, self);
    auto enumerator = enumerator_or_raise(self);
    if (enumerator == nullptr || item == nullptr)
        return -1;
    auto c = std::dynamic_pointer_cast<NetCollection>(enumerator->source);
    if (c == nullptr || enumerator->position >= c->items.size())
        return CLR_MOVE_NEXT_END;
    if (enumerator->position == move_next_throw_position()) {
        raise_move_next_failure(enumerator->position);
        return -1;
    }
    *item = build_py_value(c->items[enumerator->position++]);
    return *item != nullptr ? CLR_MOVE_NEXT_ITEM : -1;
}

}  // namespace standin
