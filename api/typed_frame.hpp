// The frame of the typed collections of `_kalvero._tamrix._generic`: a .NET array whose elements
// cross as bare handles of one generated class, and its enumerator. A generated source defines the
// typed tables and names the element class's converter and wrap; the members are made here.
//
// Every function that calls .NET is not noexcept (see interop/clr_call.hpp).
#pragma once

#include <Python.h>

#include <string>

#include "api/class_frame.hpp"
#include "api/generated_table.hpp"
#include "host/interop_contract.h"
#include "interop/casts.hpp"
#include "interop/clr_call.hpp"
#include "interop/enumerators.hpp"
#include "interop/sequence_protocol.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

using ElementConvert = int (*)(PyObject *object, void *handle);
using ElementWrap = PyObject *(*)(clr_handle handle);

// Readiness of a typed array: its own table, then the interop _ArrayWrapper, then its enumerable's
// table, each consulted (and so bound) only when those before it passed.
using EnumerableTable = const GeneratedTableHead &(*)() noexcept;
GeneratedReadiness typed_array_readiness(const GeneratedTableHead &own, EnumerableTable enumerable) noexcept;
// Readiness of a typed enumerator: its own table, then the interop KaApiDisposable.
GeneratedReadiness typed_enumerator_readiness(const GeneratedTableHead &own) noexcept;

// `_cast_as` of a typed enumerator: only a wrapper (None is not castable), passed as a HandleArg.
PyObject *typed_enumerator_cast_as(KaApi_btp_Cast cast_as, PyTypeObject *type, PyObject *object);

// The sequence family of a typed array (sequence_protocol.hpp): elements go to .NET through the
// element class's converter and come back through its wrap, a null element as None.
template <auto &Table, ElementConvert Convert, ElementWrap Wrap>
struct ElementFamily {
    using Item = clr_handle;
    static constexpr bool kRemovable = false;
    static constexpr bool kLowestIndexRuns = false;

    static int convert(PyObject *object, void *handle) { return Convert(object, handle); }

    static auto length(clr_handle h) { return clr_call(Table.SqLength, h); }
    static auto contains(clr_handle h, const Item *element) { return clr_call(Table.SqContains, h, *element); }
    static auto count_of(clr_handle h, const Item *element) { return clr_call(Table.CountOf, h, *element); }

    static ClrOutcome<int32_t> get_item(clr_handle h, int32_t index, PyObject **item)
    {
        clr_handle element = 0;
        const auto got = clr_call(Table.SqGetItem, h, index, &element);
        if (got.failed || got.value != CLR_ITEM_OK) {
            release_handle(element);
            return got;
        }
        *item = Wrap(element);
        return {got.value, *item == nullptr};
    }
    static PyObject *item_at(clr_handle h, int32_t index)
    {
        const auto element = clr_call(Table.SqGetItemNoCheck, h, index);
        if (element.failed) {
            release_handle(element.value);
            return nullptr;
        }
        return Wrap(element.value);
    }
    static auto set_item(clr_handle h, int32_t index, const Item *element)
    {
        return clr_call(Table.SqSetItem, h, index, *element);
    }
    static bool store_item(clr_handle h, int32_t index, const Item *element)
    {
        return clr_call(Table.SqSetItemNoChek, h, index, *element).failed;
    }
    static auto set_items(clr_handle h, const HandleArg *source, int32_t start, int32_t count, int32_t step)
    {
        return clr_call(Table.MpSetItems, h, source, start, count, step);
    }
    static auto index_by(clr_handle h, bool has_start, int32_t start, bool has_stop, int32_t stop,
                         const Item *element)
    {
        return clr_call(Table.IndexBy, h, int32_t{has_start}, start, int32_t{has_stop}, stop, *element);
    }
    static bool sort(clr_handle h, bool reverse) { return clr_call(Table.Sort, h, int32_t{reverse}).failed; }
    static bool reverse(clr_handle h) { return clr_call(Table.Reverse, h).failed; }
};

// The iterator slot of a typed array: a new enumerator, as the registered type that implies the
// typed enumerator type, or as that type.
template <auto &Enumerable, PyTypeObject &Enumerator>
PyObject *typed_array_iter(PyObject *self)
{
    TypedHandle enumerator = {0, 0};
    const auto got = clr_call(Enumerable.GetEnumerator, handle_of(self), &enumerator);
    if (got.failed || got.value < 0) {
        release_handle(enumerator.handle);
        return got.failed ? nullptr : raise_silent_failure("GetEnumerator");
    }
    return wrap_typed_handle(&enumerator, &Enumerator);
}

// The next-item slot of a typed enumerator.
template <auto &Table, ElementWrap Wrap>
PyObject *typed_enumerator_next(PyObject *self)
{
    clr_handle element = 0;
    const auto moved = clr_call(Table.MoveNext, handle_of(self), &element);
    if (!moved.failed && moved.value == CLR_MOVE_NEXT_ITEM)
        return Wrap(element);
    release_handle(element);
    return move_next_without_item(moved);
}

}  // namespace kalvero
