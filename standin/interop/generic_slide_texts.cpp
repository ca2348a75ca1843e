// The typed classes Kalvero.Tamrix.Generic.*_EDFAB488 of .NET arrays of SlideText, as a text
// extraction answers them: elements cross as bare SlideText handles. An element handed to the
// module is a new reference, owned by it; an element the module passes is lent, and the array
// keeps a reference of its own.
#include <algorithm>
#include <string>

#include "standin/interop/collection_calls.h"
#include "standin/interop/dotnet_classes.h"
#include "standin/interop/kaapi_casts.h"
#include "standin/interop/library_casts.h"
#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

constexpr DotnetName kArray = "Kalvero.Tamrix.Generic.KaApiArray_EDFAB488";
constexpr DotnetName kEnumerable = "Kalvero.Tamrix.Generic.KaApiEnumerable_EDFAB488";
constexpr DotnetName kEnumerator = "Kalvero.Tamrix.Generic.KaApiEnumerator_EDFAB488";

std::shared_ptr<SlideTextList> array_or_raise(clr_handle handle)
{
    return state_or_raise<SlideTextList>(handle, "Kalvero.SlideText[]");
}

// A new reference of an element for the module (0 for a null element); false after raising.
bool hand_out(const OwnedHandle &element, clr_handle *out)
{
    *out = element.get() != 0 ? new_reference(element.get(), true) : 0;
    return element.get() == 0 || *out != 0;
}

// The array's own reference of an element the module lent.
bool keep(clr_handle element, OwnedHandle *slot)
{
    if (element == 0) {
        *slot = OwnedHandle();
        return true;
    }
    const clr_handle kept = new_reference(element, false);
    if (kept == 0)
        return false;
    *slot = OwnedHandle(kept);
    return true;
}

bool same_element(const OwnedHandle &slot, clr_handle element)
{
    if (slot.get() == 0 || element == 0)
        return slot.get() == element;
    const StandinObject *mine = live_object_or_raise(slot.get());
    const StandinObject *other = live_object_or_raise(element);
    return mine != nullptr && other != nullptr && objects_equal(slot.get(), *mine, element, *other);
}

int32_t sq_length(clr_handle self)
{
    log_collection_call("KaApiArray_EDFAB488::SqLength", self);
    auto array = array_or_raise(self);
    return array != nullptr ? static_cast<int32_t>(array->elements.size()) : -1;
}

int32_t count_of(clr_handle self, clr_handle element)
{
    log_collection_call("KaApiArray_EDFAB488::CountOf", self, {{"element", element}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return 0;
    return static_cast<int32_t>(std::count_if(array->elements.begin(), array->elements.end(),
                                              [&](const OwnedHandle &slot) { return same_element(slot, element); }));
}

int32_t sq_contains(clr_handle self, clr_handle element)
{
    log_collection_call("KaApiArray_EDFAB488::SqContains", self, {{"element", element}});
    auto array = array_or_raise(self);
    return array != nullptr && std::any_of(array->elements.begin(), array->elements.end(),
                                           [&](const OwnedHandle &slot) { return same_element(slot, element); });
}

int32_t sq_get_item(clr_handle self, int32_t index, clr_handle *element)
{
    log_collection_call("KaApiArray_EDFAB488::SqGetItem", self, {{"index", index}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return -1;
    if (index < 0 || static_cast<std::size_t>(index) >= array->elements.size())
        return CLR_ITEM_OUT_OF_RANGE;
    return hand_out(array->elements[index], element) ? CLR_ITEM_OK : -1;
}

clr_handle sq_get_item_no_check(clr_handle self, int32_t index)
{
    log_collection_call("KaApiArray_EDFAB488::SqGetItemNoCheck", self, {{"index", index}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return 0;
    if (index < 0 || static_cast<std::size_t>(index) >= array->elements.size()) {
        raise_out_of_range("index");
        return 0;
    }
    clr_handle out = 0;
    hand_out(array->elements[index], &out);
    return out;
}

int32_t sq_set_item(clr_handle self, int32_t index, clr_handle element)
{
    log_collection_call("KaApiArray_EDFAB488::SqSetItem", self, {{"index", index}, {"element", element}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return -1;
    if (index < 0 || static_cast<std::size_t>(index) >= array->elements.size())
        return CLR_ITEM_OUT_OF_RANGE;
    return keep(element, &array->elements[index]) ? CLR_ITEM_OK : -1;
}

void sq_set_item_no_check(clr_handle self, int32_t index, clr_handle element)
{
    log_collection_call("KaApiArray_EDFAB488::SqSetItemNoChek", self, {{"index", index}, {"element", element}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return;
    if (index < 0 || static_cast<std::size_t>(index) >= array->elements.size())
        raise_out_of_range("index");
    else
        keep(element, &array->elements[index]);
}

// Copies from another SlideText array of exactly `count` elements; 0 for any other source.
int32_t mp_set_items(clr_handle self, const HandleArg *source, int32_t start, int32_t count, int32_t step)
{
    log_collection_call("KaApiArray_EDFAB488::MpSetItems", self,
                        {{"source", source != nullptr ? source->handle : 0}, {"start", start}, {"count", count},
                         {"step", step}});
    auto array = array_or_raise(self);
    if (array == nullptr || source == nullptr || source->handle == 0)
        return 0;
    const StandinObject *object = live_object_or_raise(source->handle);
    auto from = object != nullptr ? std::dynamic_pointer_cast<SlideTextList>(state_of(*object)) : nullptr;
    if (from == nullptr || from->elements.size() != static_cast<std::size_t>(count))
        return 0;
    // References of its own to every source element before any slot changes: the source may be
    // this very array, and a slot given up may hold an element still to be copied.
    std::vector<OwnedHandle> taken(from->elements.size());
    for (std::size_t k = 0; k < taken.size(); ++k)
        if (!keep(from->elements[k].get(), &taken[k]))
            return 0;
    const auto slot = [&](int32_t k) { return start + int64_t{k} * step; };
    for (int32_t k = 0; k < count; ++k)
        if (slot(k) < 0 || static_cast<std::size_t>(slot(k)) >= array->elements.size()) {
            raise_out_of_range("index");
            return 0;
        }
    for (int32_t k = 0; k < count; ++k)
        array->elements[static_cast<std::size_t>(slot(k))] = std::move(taken[k]);
    return 1;
}

void reverse(clr_handle self)
{
    log_collection_call("KaApiArray_EDFAB488::Reverse", self);
    if (auto array = array_or_raise(self))
        std::reverse(array->elements.begin(), array->elements.end());
}

// SlideText is not comparable: .NET's sort of two or more of them fails.
void sort(clr_handle self, int32_t reversed)
{
    log_collection_call("KaApiArray_EDFAB488::Sort", self, {{"reverse", reversed}});
    auto array = array_or_raise(self);
    if (array != nullptr && array->elements.size() > 1)
        raise_dotnet_exception("System.InvalidOperationException", "Failed to compare two elements in the array.");
}

int32_t index_by(clr_handle self, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop,
                 clr_handle element)
{
    log_collection_call("KaApiArray_EDFAB488::IndexBy", self,
                        {{"has_start", has_start}, {"start", start}, {"has_stop", has_stop}, {"stop", stop},
                         {"element", element}});
    auto array = array_or_raise(self);
    if (array == nullptr)
        return -1;
    return index_in_range(array->elements, has_start, start, has_stop, stop,
                          [&](const OwnedHandle &slot) { return same_element(slot, element); });
}

int32_t get_enumerator(clr_handle self, TypedHandle *enumerator)
{
    log_collection_call("KaApiEnumerable_EDFAB488::GetEnumerator", self);
    auto array = array_or_raise(self);
    return array != nullptr ? new_enumerator(array, enumerator) : -1;
}

int32_t move_next(clr_handle self, clr_handle *element)
{
    log_collection_call("KaApiEnumerator_EDFAB488::MoveNext", self);
    auto enumerator = enumerator_or_raise(self);
    if (enumerator == nullptr)
        return -1;
    auto array = std::dynamic_pointer_cast<SlideTextList>(enumerator->source);
    if (array == nullptr || enumerator->position >= array->elements.size())
        return CLR_MOVE_NEXT_END;
    if (enumerator->position == move_next_throw_position()) {
        raise_move_next_failure(enumerator->position);
        return -1;
    }
    return hand_out(array->elements[enumerator->position++], element) ? CLR_MOVE_NEXT_ITEM : -1;
}

const DotnetMethod array_methods[] = {
    dotnet_method<kArray, "SqLength", sq_length>(),
    dotnet_method<kArray, "SqContains", sq_contains>(),
    dotnet_method<kArray, "SqGetItem", sq_get_item>(),
    dotnet_method<kArray, "SqGetItemNoCheck", sq_get_item_no_check>(),
    dotnet_method<kArray, "SqSetItem", sq_set_item>(),
    dotnet_method<kArray, "SqSetItemNoChek", sq_set_item_no_check>(),
    dotnet_method<kArray, "MpSetItems", mp_set_items>(),
    dotnet_method<kArray, "Reverse", reverse>(),
    dotnet_method<kArray, "Sort", sort>(),
    dotnet_method<kArray, "IndexBy", index_by>(),
    dotnet_method<kArray, "CountOf", count_of>(),
    LIBRARY_CASTS(kArray, kSlideTextArray),
};

const DotnetMethod enumerable_methods[] = {
    dotnet_method<kEnumerable, "GetEnumerator", get_enumerator>(),
};

const DotnetMethod enumerator_methods[] = {
    dotnet_method<kEnumerator, "MoveNext", move_next>(),
    dotnet_method<kEnumerator, "btp_TypeOf", btp_TypeOf<kEnumerator>>(),
    dotnet_method<kEnumerator, "btp_CastTo", btp_CastTo<kEnumerator>>(),
    dotnet_method<kEnumerator, "btp_CastAs", btp_CastAs<kEnumerator>>(),
    dotnet_method<kEnumerator, "btp_IsAssignable", btp_IsAssignable<kEnumerator>>(),
};

}  // namespace

const DotnetClass generic_slide_text_array_class = {kArray.text, array_methods};
const DotnetClass generic_slide_text_enumerable_class = {kEnumerable.text, enumerable_methods};
const DotnetClass generic_slide_text_enumerator_class = {kEnumerator.text, enumerator_methods};

}  // namespace standin
