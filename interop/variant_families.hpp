// The families of the interop collection wrappers (see sequence_protocol.hpp): items cross as
// Variants, and each delegate is one indirect call through its bound table. `Length` serves the
// length, `Table` everything else; `Store` is the table's item-by-item store, whose .NET name
// differs between the classes.
#pragma once

#include <Python.h>

#include "interop/clr_call.hpp"
#include "interop/interop_tables.hpp"
#include "interop/variant_pending.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

template <auto &Length, auto &Table, auto Store, bool Removable, bool LowestIndexRuns = false>
struct VariantFamily {
    using Item = Variant;
    static constexpr bool kRemovable = Removable;
    static constexpr bool kLowestIndexRuns = LowestIndexRuns;

    static int convert(PyObject *object, void *item) noexcept { return convert_to_variant_pending(object, item); }

    static auto length(clr_handle h) { return clr_call(Length.SqLength, h); }
    static auto contains(clr_handle h, const Item *item) { return clr_call(Table.SqContains, h, item); }
    static auto count_of(clr_handle h, const Item *item) { return clr_call(Table.CountOf, h, item); }

    static auto get_item(clr_handle h, int32_t index, PyObject **item)
    {
        return clr_call(Table.SqGetItem, h, index, item);
    }
    static PyObject *item_at(clr_handle h, int32_t index)
    {
        const auto item = clr_call(Table.SqGetItemNoCheck, h, index);
        if (item.failed) {
            Py_XDECREF(item.value);
            return nullptr;
        }
        return item.value != nullptr ? item.value : raise_silent_failure("SqGetItemNoCheck");
    }
    static auto set_item(clr_handle h, int32_t index, const Item *item)
    {
        return clr_call(Table.SqSetItem, h, index, item);
    }
    static bool store_item(clr_handle h, int32_t index, const Item *item)
    {
        return clr_call(Table.*Store, h, index, item).failed;
    }
    static auto set_items(clr_handle h, const HandleArg *source, int32_t start, int32_t count, int32_t step)
    {
        return clr_call(Table.MpSetItems, h, source, start, count, step);
    }
    static auto index_by(clr_handle h, bool has_start, int32_t start, bool has_stop, int32_t stop, const Item *item)
    {
        return clr_call(Table.IndexBy, h, int32_t{has_start}, start, int32_t{has_stop}, stop, item);
    }
    static bool sort(clr_handle h, bool reverse) { return clr_call(Table.Sort, h, int32_t{reverse}).failed; }
    static bool reverse(clr_handle h) { return clr_call(Table.Reverse, h).failed; }

    static auto remove_at(clr_handle h, int32_t index) { return clr_call(Table.RemoveAt, h, index); }
    static bool remove_items(clr_handle h, int32_t start, int32_t count, int32_t step)
    {
        return clr_call(Table.MpRemoveItems, h, start, count, step).failed;
    }
    static bool add(clr_handle h, const Item *item) { return clr_call(Table.Add, h, item).failed; }
    static bool insert(clr_handle h, int32_t index, const Item *item)
    {
        return clr_call(Table.Insert, h, index, item).failed;
    }
    static auto remove(clr_handle h, const Item *item) { return clr_call(Table.Remove, h, item); }
    static auto pop(clr_handle h, int32_t has_index, int32_t index, PyObject **item)
    {
        return clr_call(Table.Pop, h, has_index, index, item);
    }
    static bool clear(clr_handle h) { return clr_call(Table.Clear, h).failed; }
    static auto inplace_concat(clr_handle h, const HandleArg *other) { return clr_call(Table.SqInplaceConcat, h, other); }
    static bool inplace_repeat(clr_handle h, int32_t times) { return clr_call(Table.SqInplaceRepeat, h, times).failed; }

    // The classes with a capacity hear how many items an extend is about to add.
    static bool reserve(clr_handle h, Py_ssize_t count)
    {
        if constexpr (requires { Table.EnsureCapacity; })
            return clr_call(Table.EnsureCapacity, h, static_cast<int32_t>(count < INT32_MAX ? count : INT32_MAX)).failed;
        else
            return false;
    }
};

}  // namespace kalvero
