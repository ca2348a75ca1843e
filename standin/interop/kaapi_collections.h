// The collection methods of the KaApi classes (kaapi_collections.cpp), one function per method
// shape; `method` ("KaApiCntList::Add") names the call in the log. The templates give each class
// its rows: Add<"KaApiCntList::Add"> and so on.
#pragma once

#include <string_view>

#include "host/interop_contract.h"
#include "standin/interop/dotnet_class.h"
#include "standin/interop/net_collections.h"

namespace standin {

int32_t collection_length(std::string_view method, clr_handle self);
int32_t collection_contains(std::string_view method, clr_handle self, const Variant *item);
int32_t collection_count_of(std::string_view method, clr_handle self, const Variant *item);
int32_t collection_get_item(std::string_view method, clr_handle self, int32_t index, py_object *item);
py_object collection_get_item_no_check(std::string_view method, clr_handle self, int32_t index);
// checked: an index out of range answers CLR_ITEM_OUT_OF_RANGE, else raises.
int32_t collection_set_item(std::string_view method, clr_handle self, int32_t index, const Variant *item,
                            bool checked);
int32_t collection_remove_at(std::string_view method, clr_handle self, int32_t index);
// append: at the end, whatever index says.
void collection_insert(std::string_view method, clr_handle self, int32_t index, const Variant *item, bool append);
int32_t collection_remove(std::string_view method, clr_handle self, const Variant *item);
int32_t collection_pop(std::string_view method, clr_handle self, int32_t has_index, int32_t index, py_object *item);
void collection_clear(std::string_view method, clr_handle self);
int32_t collection_inplace_concat(std::string_view method, clr_handle self, const HandleArg *other);
void collection_inplace_repeat(std::string_view method, clr_handle self, int32_t times);
int32_t collection_set_items(std::string_view method, clr_handle self, const HandleArg *source, int32_t start,
                             int32_t count, int32_t step);
// lowest_first_runs: a step of -1 comes with the run's lowest index (the array list's form).
void collection_remove_items(std::string_view method, clr_handle self, int32_t start, int32_t count, int32_t step,
                             bool lowest_first_runs);
void collection_reverse(std::string_view method, clr_handle self);
void collection_sort(std::string_view method, clr_handle self, int32_t reversed);
int32_t collection_index_by(std::string_view method, clr_handle self, int32_t has_start, int32_t start,
                            int32_t has_stop, int32_t stop, const Variant *item);
void collection_ensure_capacity(std::string_view method, clr_handle self, int32_t count);
int32_t collection_get_enumerator(std::string_view method, clr_handle self, TypedHandle *enumerator);
int32_t collection_move_next(std::string_view method, clr_handle self, py_object *item);

namespace kaapi {

template <DotnetName N> int32_t SqLength(clr_handle h) { return collection_length(N.text, h); }
template <DotnetName N> int32_t SqContains(clr_handle h, const Variant *v) { return collection_contains(N.text, h, v); }
template <DotnetName N> int32_t CountOf(clr_handle h, const Variant *v) { return collection_count_of(N.text, h, v); }
template <DotnetName N> int32_t SqGetItem(clr_handle h, int32_t i, py_object *o) { return collection_get_item(N.text, h, i, o); }
template <DotnetName N> py_object SqGetItemNoCheck(clr_handle h, int32_t i) { return collection_get_item_no_check(N.text, h, i); }
template <DotnetName N> int32_t SqSetItem(clr_handle h, int32_t i, const Variant *v) { return collection_set_item(N.text, h, i, v, true); }
template <DotnetName N> void SqSetItemNoCheck(clr_handle h, int32_t i, const Variant *v) { collection_set_item(N.text, h, i, v, false); }
template <DotnetName N> int32_t RemoveAt(clr_handle h, int32_t i) { return collection_remove_at(N.text, h, i); }
template <DotnetName N> void Add(clr_handle h, const Variant *v) { collection_insert(N.text, h, 0, v, true); }
template <DotnetName N> void Insert(clr_handle h, int32_t i, const Variant *v) { collection_insert(N.text, h, i, v, false); }
template <DotnetName N> int32_t Remove(clr_handle h, const Variant *v) { return collection_remove(N.text, h, v); }
template <DotnetName N> int32_t Pop(clr_handle h, int32_t has, int32_t i, py_object *o) { return collection_pop(N.text, h, has, i, o); }
template <DotnetName N> void Clear(clr_handle h) { collection_clear(N.text, h); }
template <DotnetName N> int32_t SqInplaceConcat(clr_handle h, const HandleArg *o) { return collection_inplace_concat(N.text, h, o); }
template <DotnetName N> void SqInplaceRepeat(clr_handle h, int32_t n) { collection_inplace_repeat(N.text, h, n); }
template <DotnetName N> int32_t MpSetItems(clr_handle h, const HandleArg *s, int32_t start, int32_t count, int32_t step)
{
    return collection_set_items(N.text, h, s, start, count, step);
}
template <DotnetName N, bool LowestFirstRuns = false>
void MpRemoveItems(clr_handle h, int32_t start, int32_t count, int32_t step)
{
    collection_remove_items(N.text, h, start, count, step, LowestFirstRuns);
}
template <DotnetName N> void Reverse(clr_handle h) { collection_reverse(N.text, h); }
template <DotnetName N> void Sort(clr_handle h, int32_t r) { collection_sort(N.text, h, r); }
template <DotnetName N>
int32_t IndexBy(clr_handle h, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop, const Variant *v)
{
    return collection_index_by(N.text, h, has_start, start, has_stop, stop, v);
}
template <DotnetName N> void EnsureCapacity(clr_handle h, int32_t n) { collection_ensure_capacity(N.text, h, n); }
template <DotnetName N> int32_t GetEnumerator(clr_handle h, TypedHandle *e) { return collection_get_enumerator(N.text, h, e); }
template <DotnetName N> int32_t MoveNext(clr_handle h, py_object *o) { return collection_move_next(N.text, h, o); }

}  // namespace kaapi

}  // namespace standin
