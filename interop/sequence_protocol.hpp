// The Python sequence protocol over a .NET collection, written once for every collection wrapper.
// A family (a struct of static functions, one per .NET method it calls, each through clr_call)
// says which delegates serve a type and in which form its items cross: a Variant for the interop
// collections, a SlideText handle for the typed array. Nothing is cached: every operation asks
// .NET, and reads the length once, first, when it needs it.
//
// Every function that calls .NET is not noexcept (see clr_call.hpp).
//
// Families provide:
//   Item                          the form of a value going to .NET
//   convert(object, Item *)       1, or 0 with the converter's error
//   length(h)                     SqLength
//   contains(h, item), count_of(h, item)
// indexed families also:
//   get_item(h, i, PyObject **)   SqGetItem; the out object a new reference
//   item_at(h, i)                 SqGetItemNoCheck: a new reference, or null with the error pending
//   set_item(h, i, item), store_item(h, i, item), set_items(h, arg, start, count, step)
//   index_by(h, has_start, start, has_stop, stop, item), sort(h, reverse), reverse(h)
//   kRemovable                    false: deletion is refused
// families that can delete and grow also:
//   remove_at, remove_items, add, insert, remove, pop, clear, inplace_concat, inplace_repeat,
//   reserve(h, count) (the count of items an extend is about to add), kLowestIndexRuns
#pragma once

#include <Python.h>

#include <cstdint>

#include "host/interop_contract.h"
#include "interop/clr_call.hpp"
#include "interop/converters.hpp"
#include "interop/enumerators.hpp"
#include "interop/filled_slots.hpp"
#include "interop/pyref.hpp"
#include "interop/slices.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

namespace sequence_detail {

inline constexpr char kIndexOutOfRange[] = "list index out of range";
inline constexpr char kNotIterableOrSequence[] = "argument must be iterable or sequence";
inline constexpr char kNotIterable[] = "argument must be iterable";

// The answer of a .NET call that reports a status: 0 on CLR_ITEM_OK, -1 with IndexError for an
// index out of range, with a SystemError for a failure that .NET did not raise, or with its error.
inline int item_status(const ClrOutcome<int32_t> &outcome, const char *call) noexcept
{
    if (outcome.failed)
        return -1;
    if (outcome.value == CLR_ITEM_OK)
        return 0;
    if (outcome.value == CLR_ITEM_OUT_OF_RANGE)
        PyErr_SetString(PyExc_IndexError, kIndexOutOfRange);
    else
        raise_silent_failure(call);
    return -1;
}

// A .NET wrapper as the other operand of a store or an extend: its kind from its release routine,
// or else from the marker of its class.
inline bool wrapper_argument(PyObject *object, HandleArg *arg) noexcept
{
    int32_t kind;
    if (get_wrapper_kind(object, &kind)) {
        *arg = {kind, handle_of(object)};
        return true;
    }
    return convert_to_handle(object, arg) != 0;
}

// An index key: __index__, overflow as IndexError, into the int32 of the 32-bit size type.
inline bool index_key(PyObject *key, Py_ssize_t *index) noexcept
{
    *index = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (*index == -1 && PyErr_Occurred() != nullptr)
        return false;
    if (*index < INT32_MIN || *index > INT32_MAX) {
        PyErr_Format(PyExc_IndexError, "cannot fit '%.200s' into an index-sized integer", Py_TYPE(key)->tp_name);
        return false;
    }
    return true;
}

// A size-type argument ("n") of the 32-bit build, which CPython reads as its 32-bit Py_ssize_t.
inline bool int32_argument(Py_ssize_t value, int32_t *result) noexcept
{
    if (value < INT32_MIN || value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C ssize_t");
        return false;
    }
    *result = static_cast<int32_t>(value);
    return true;
}

// Whether reading the size-type arguments from position `first` on ran Python code: an argument
// that is no int is read through its __index__.
inline bool ran_index_methods(PyObject *args, Py_ssize_t first) noexcept
{
    for (Py_ssize_t k = first; k < PyTuple_GET_SIZE(args); ++k)
        if (!PyLong_Check(PyTuple_GET_ITEM(args, k)))
            return true;
    return false;
}

// A new list of `size` empty slots, to be filled with items that take Python code to make;
// never of a size that overflowed.
inline SlotsBeingFilled new_result_list(Py_ssize_t size) noexcept
{
    return SlotsBeingFilled(PyList_New(size));
}

// The sizes of result lists are counts of the 32-bit size type: a list of more slots is the
// MemoryError of the 32-bit build, before anything is allocated or fetched.
inline constexpr Py_ssize_t kLargestResult = INT32_MAX;

// n + m, or MemoryError when the list could not hold it.
inline bool add_sizes(Py_ssize_t n, Py_ssize_t m, Py_ssize_t *sum) noexcept
{
    if (m > kLargestResult - n) {
        PyErr_NoMemory();
        return false;
    }
    *sum = n + m;
    return true;
}

// The count of a repetition (`c * n`, `c *= n`): the 32-bit build's conversion of n to its size
// type refuses one beyond that type.
inline bool repeat_count(Py_ssize_t times, int32_t *count) noexcept
{
    if (times < INT32_MIN || times > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "cannot fit 'int' into an index-sized integer");
        return false;
    }
    *count = static_cast<int32_t>(times);
    return true;
}

// How an operand of + and extend gives its items.
enum class Source { exact, sized_sequence, iterable, none };

inline Source classify_source(PyObject *object) noexcept
{
    if (PyList_CheckExact(object) || PyTuple_CheckExact(object))
        return Source::exact;
    const PySequenceMethods *methods = Py_TYPE(object)->tp_as_sequence;
    const bool sequence = PySequence_Check(object) != 0;
    if (sequence && methods != nullptr && methods->sq_length != nullptr)
        return Source::sized_sequence;
    if (Py_TYPE(object)->tp_iter != nullptr || sequence)
        return Source::iterable;
    return Source::none;
}

// Item k of an exact list or tuple, which .NET calls made since its length was read may have
// shortened: then the IndexError of the sequence protocol.
inline PyRef exact_item(PyObject *sequence, Py_ssize_t k) noexcept
{
    return k < Py_SIZE(sequence) ? PyRef::borrow(PySequence_Fast_GET_ITEM(sequence, k))
                                 : PyRef::steal(PySequence_GetItem(sequence, k));
}

// An iterator of the other operand; ValueError when none comes and nothing is pending.
inline PyRef operand_iterator(PyObject *object)
{
    PyRef iterator = PyRef::steal(iterator_of(object));
    if (!iterator && PyErr_Occurred() == nullptr)
        PyErr_SetString(PyExc_ValueError, kNotIterable);
    return iterator;
}

}  // namespace sequence_detail

// len(), the `length` attribute, in, +, *, count, contains and copy: the members every collection
// wrapper has. OwnItems fills a result list with the collection's own items.
template <class F, class OwnItems>
struct SequenceCore {
    // -1 with the error pending.
    static Py_ssize_t length_of(PyObject *self)
    {
        const auto length = F::length(handle_of(self));
        if (length.failed)
            return -1;
        if (length.value < 0) {
            raise_silent_failure("SqLength");
            return -1;
        }
        return length.value;
    }

    static Py_ssize_t sq_length(PyObject *self) { return length_of(self); }

    static PyObject *length_getter(PyObject *self, void *)
    {
        const Py_ssize_t length = length_of(self);
        return length < 0 ? nullptr : PyLong_FromSsize_t(length);
    }

    static int sq_contains(PyObject *self, PyObject *value)
    {
        typename F::Item item;
        if (!F::convert(value, &item))
            return -1;
        const auto found = F::contains(handle_of(self), &item);
        return found.failed ? -1 : found.value != 0;
    }

    static PyObject *contains(PyObject *self, PyObject *value)
    {
        const int found = sq_contains(self, value);
        return found < 0 ? nullptr : PyBool_FromLong(found);
    }

    static PyObject *count(PyObject *self, PyObject *value)
    {
        typename F::Item item;
        if (!F::convert(value, &item))
            return nullptr;
        const auto counted = F::count_of(handle_of(self), &item);
        return counted.failed ? nullptr : PyLong_FromLong(counted.value);
    }

    // The collection's items, then the other operand's.
    static PyObject *sq_concat(PyObject *self, PyObject *other)
    {
        using namespace sequence_detail;
        const Py_ssize_t n = length_of(self);
        if (n < 0)
            return nullptr;
        const Source source = classify_source(other);
        Py_ssize_t m = 0;
        switch (source) {
        case Source::exact:
            m = Py_SIZE(other);
            break;
        case Source::sized_sequence:
            m = PySequence_Size(other);
            if (m < 0)
                return nullptr;
            break;
        case Source::iterable:
            break;
        case Source::none:
            PyErr_SetString(PyExc_ValueError, kNotIterableOrSequence);
            return nullptr;
        }
        Py_ssize_t size;
        if (!add_sizes(n, m, &size))
            return nullptr;
        SlotsBeingFilled result = new_result_list(size);
        if (!result || !OwnItems::fill(self, result.get(), n, 1))
            return nullptr;
        if (source != Source::iterable) {
            for (Py_ssize_t k = 0; k < m; ++k) {
                PyObject *item = source == Source::exact ? exact_item(other, k).release() : PySequence_GetItem(other, k);
                if (item == nullptr)
                    return nullptr;
                PyList_SET_ITEM(result.get(), n + k, item);
            }
            return result.filled();
        }
        // The items of an iterable are appended to a list that is whole at every step.
        PyRef list = PyRef::steal(result.filled());
        PyRef iterator = operand_iterator(other);
        if (!iterator)
            return nullptr;
        while (PyObject *item = PyIter_Next(iterator.get())) {
            const int appended = PyList_Append(list.get(), item);
            Py_DECREF(item);
            if (appended < 0)
                return nullptr;
        }
        return PyErr_Occurred() == nullptr ? list.release() : nullptr;
    }

    // The whole run of items, `times` times over; each item fetched once.
    static PyObject *sq_repeat(PyObject *self, Py_ssize_t asked)
    {
        int32_t times;
        if (!sequence_detail::repeat_count(asked, &times))
            return nullptr;
        if (times <= 0)
            return PyList_New(0);
        const Py_ssize_t n = length_of(self);
        if (n < 0)
            return nullptr;
        if (n > 0 && times > sequence_detail::kLargestResult / n)
            return PyErr_NoMemory();
        SlotsBeingFilled result = sequence_detail::new_result_list(n * times);
        if (!result || !OwnItems::fill(self, result.get(), n, times))
            return nullptr;
        return result.filled();
    }

    static PyObject *copy(PyObject *self, PyObject *) { return sq_repeat(self, 1); }
};

// Own items by enumeration, for the read-only collections: exactly `n` items must come.
struct EnumeratedItems {
    static bool fill(PyObject *self, PyObject *list, Py_ssize_t n, Py_ssize_t times)
    {
        PyRef iterator = PyRef::steal(iterable_enumerator(self));
        if (!iterator || !PyIter_Check(iterator.get())) {
            if (PyErr_Occurred() == nullptr)
                PyErr_SetString(PyExc_ValueError, "the collection was modified during the operation");
            return false;
        }
        for (Py_ssize_t i = 0; i <= n; ++i) {
            PyObject *item = PyIter_Next(iterator.get());
            if (item == nullptr && PyErr_Occurred() != nullptr)
                return false;
            if ((item == nullptr) != (i == n)) {
                Py_XDECREF(item);
                PyErr_SetString(PyExc_ValueError, sequence_detail::kNotIterableOrSequence);
                return false;
            }
            if (item != nullptr)
                place(list, item, i, n, times);
        }
        return true;
    }

    // Slot i + j * n for every run j; takes over the item's reference.
    static void place(PyObject *list, PyObject *item, Py_ssize_t i, Py_ssize_t n, Py_ssize_t times) noexcept
    {
        for (Py_ssize_t j = 1; j < times; ++j) {
            Py_INCREF(item);
            PyList_SET_ITEM(list, i + j * n, item);
        }
        PyList_SET_ITEM(list, i, item);
    }
};

// Own items by index, for the lists and arrays.
template <class F>
struct IndexedItems {
    static bool fill(PyObject *self, PyObject *list, Py_ssize_t n, Py_ssize_t times)
    {
        const clr_handle handle = handle_of(self);
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject *item = F::item_at(handle, static_cast<int32_t>(i));
            if (item == nullptr)
                return false;
            EnumeratedItems::place(list, item, i, n, times);
        }
        return true;
    }
};

// A read-only collection with a count.
template <class F>
using ReadOnlySequence = SequenceCore<F, EnumeratedItems>;

// Indexing, slicing, item and slice assignment, search, sort and reverse: lists and arrays.
template <class F>
struct IndexedSequence : SequenceCore<F, IndexedItems<F>> {
    using Core = SequenceCore<F, IndexedItems<F>>;

    // An index key adjusted once by the length, which is read only for a negative index.
    static bool adjusted_index(PyObject *self, PyObject *key, int32_t *index)
    {
        Py_ssize_t value;
        if (!sequence_detail::index_key(key, &value))
            return false;
        if (value < 0) {
            const Py_ssize_t length = Core::length_of(self);
            if (length < 0)
                return false;
            value += length;
        }
        *index = static_cast<int32_t>(value);
        return true;
    }

    static PyObject *item_by_index(PyObject *self, int32_t index)
    {
        PyObject *item = nullptr;
        const auto got = F::get_item(handle_of(self), index, &item);
        if (!got.failed && got.value == CLR_ITEM_OK && item != nullptr)
            return item;
        Py_XDECREF(item);
        if (!got.failed && got.value == CLR_ITEM_OK)
            return raise_silent_failure("SqGetItem");
        sequence_detail::item_status(got, "SqGetItem");
        return nullptr;
    }

    // The sequence protocol's own slot: the caller has adjusted a negative index.
    static PyObject *sq_item(PyObject *self, Py_ssize_t index)
    {
        if (index < INT32_MIN || index > INT32_MAX) {
            PyErr_SetString(PyExc_IndexError, sequence_detail::kIndexOutOfRange);
            return nullptr;
        }
        return item_by_index(self, static_cast<int32_t>(index));
    }

    // The slice adjusted to the length as it is after the slice's own Python code ran.
    static bool slice_range(PyObject *self, PyObject *slice, SliceRange *range)
    {
        SliceBounds<Py_ssize_t> bounds;
        if (!unpack_slice(slice, &bounds))
            return false;
        const Py_ssize_t length = Core::length_of(self);
        if (length < 0)
            return false;
        *range = adjust_slice(bounds, static_cast<int32_t>(length));
        return true;
    }

    static PyObject *slice_items(PyObject *self, PyObject *slice)
    {
        SliceRange range;
        if (!slice_range(self, slice, &range))
            return nullptr;
        SlotsBeingFilled result = sequence_detail::new_result_list(range.count);
        if (!result)
            return nullptr;
        const clr_handle handle = handle_of(self);
        for (int32_t k = 0; k < range.count; ++k) {
            PyObject *item = F::item_at(handle, range.start + k * range.step);
            if (item == nullptr)
                return nullptr;
            PyList_SET_ITEM(result.get(), k, item);
        }
        return result.filled();
    }

    static PyObject *raise_key_type(PyObject *key) noexcept
    {
        PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s", Py_TYPE(key)->tp_name);
        return nullptr;
    }

    static PyObject *mp_subscript(PyObject *self, PyObject *key)
    {
        if (PyIndex_Check(key)) {
            int32_t index;
            return adjusted_index(self, key, &index) ? item_by_index(self, index) : nullptr;
        }
        if (PySlice_Check(key))
            return slice_items(self, key);
        return raise_key_type(key);
    }

    static int store_by_index(PyObject *self, int32_t index, PyObject *value)
    {
        typename F::Item item;
        if (!F::convert(value, &item))
            return -1;
        return sequence_detail::item_status(F::set_item(handle_of(self), index, &item), "SqSetItem");
    }

    static int raise_not_removable() noexcept
    {
        PyErr_SetString(PyExc_ValueError, "elements removing not supported");
        return -1;
    }

    static int delete_by_index(PyObject *self, int32_t index)
    {
        if constexpr (!F::kRemovable) {
            static_cast<void>(self);
            static_cast<void>(index);
            return raise_not_removable();
        } else {
            return sequence_detail::item_status(F::remove_at(handle_of(self), index), "RemoveAt");
        }
    }

    static int sq_ass_item(PyObject *self, Py_ssize_t index, PyObject *value)
    {
        if (value == nullptr && !F::kRemovable)
            return raise_not_removable();
        if (index < INT32_MIN || index > INT32_MAX) {
            PyErr_SetString(PyExc_IndexError, sequence_detail::kIndexOutOfRange);
            return -1;
        }
        const auto at = static_cast<int32_t>(index);
        return value == nullptr ? delete_by_index(self, at) : store_by_index(self, at, value);
    }

    // Stores item k of `value` at start + k * step; items stored before a failure stay.
    template <class GetItem>
    static int store_run(clr_handle handle, const SliceRange &range, GetItem get_item)
    {
        for (int32_t k = 0; k < range.count; ++k) {
            PyRef source = get_item(k);
            if (!source)
                return -1;
            typename F::Item item;
            if (!F::convert(source.get(), &item) || F::store_item(handle, range.start + k * range.step, &item))
                return -1;
        }
        return 0;
    }

    static int raise_size_mismatch(Py_ssize_t given, int32_t count) noexcept
    {
        PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", given,
                     static_cast<Py_ssize_t>(count));
        return -1;
    }

    // Every slice assignment keeps the length: the value supplies exactly as many items.
    static int assign_slice(PyObject *self, const SliceRange &range, PyObject *value)
    {
        const clr_handle handle = handle_of(self);
        if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
            if (Py_SIZE(value) != range.count)
                return raise_size_mismatch(Py_SIZE(value), range.count);
            // A list may change while its items are converted; each is held while it is used.
            return store_run(handle, range, [value](int32_t k) { return sequence_detail::exact_item(value, k); });
        }
        if (sequence_detail::classify_source(value) != sequence_detail::Source::sized_sequence) {
            PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
            return -1;
        }
        const Py_ssize_t given = PySequence_Size(value);
        if (given < 0)
            return -1;
        if (given != range.count)
            return raise_size_mismatch(given, range.count);
        HandleArg source = {HANDLE_KIND_OBJECT, 0};
        if (sequence_detail::wrapper_argument(value, &source)) {
            const auto done = F::set_items(handle, &source, range.start, range.count, range.step);
            if (done.failed)
                return -1;
            if (done.value == 1)
                return 0;
        }
        return store_run(handle, range, [value](int32_t k) { return PyRef::steal(PySequence_GetItem(value, k)); });
    }

    static int delete_slice(PyObject *self, SliceRange range)
    {
        if constexpr (!F::kRemovable) {
            static_cast<void>(self);
            static_cast<void>(range);
            return raise_not_removable();
        } else {
            // The run is addressed from its highest index down, or for a step of -1 (where the
            // family asks for it) from its lowest index.
            if (range.step > 0) {
                range.start += (range.count - 1) * range.step;
                range.step = -range.step;
            }
            if (F::kLowestIndexRuns && range.step == -1)
                range.start -= range.count - 1;
            if (range.start < 0)
                range.start = 0;
            return F::remove_items(handle_of(self), range.start, range.count, range.step) ? -1 : 0;
        }
    }

    static int mp_ass_subscript(PyObject *self, PyObject *key, PyObject *value)
    {
        if (PyIndex_Check(key)) {
            int32_t index;
            if (!adjusted_index(self, key, &index))
                return -1;
            return value == nullptr ? delete_by_index(self, index) : store_by_index(self, index, value);
        }
        if (!PySlice_Check(key)) {
            raise_key_type(key);
            return -1;
        }
        SliceRange range;
        if (!slice_range(self, key, &range))
            return -1;
        return value == nullptr ? delete_slice(self, range) : assign_slice(self, range, value);
    }

    // index(value[, start[, stop]]): start and stop go to .NET unchanged.
    static PyObject *index(PyObject *self, PyObject *args)
    {
        typename F::Item item;
        Py_ssize_t start = 0, stop = 0;
        if (!PyArg_ParseTuple(args, "O&|nn", F::convert, &item, &start, &stop))
            return nullptr;
        int32_t start32, stop32;
        if (!sequence_detail::int32_argument(start, &start32) || !sequence_detail::int32_argument(stop, &stop32))
            return nullptr;
        // The value is converted first, and the __index__ of a start or stop may then give the value's
        // wrapper another .NET object, releasing the handle the converted value carries.
        if (sequence_detail::ran_index_methods(args, 1) && !F::convert(PyTuple_GET_ITEM(args, 0), &item))
            return nullptr;
        const Py_ssize_t given = PyTuple_GET_SIZE(args);
        const auto found = F::index_by(handle_of(self), given >= 2, start32, given >= 3, stop32, &item);
        if (found.failed)
            return nullptr;
        if (found.value < 0) {
            PyErr_SetString(PyExc_ValueError, "value is not in list");
            return nullptr;
        }
        return PyLong_FromLong(found.value);
    }

    static PyObject *sort(PyObject *self, PyObject *args, PyObject *kwargs)
    {
        static const char *keywords[] = {"key", "reverse", nullptr};
        PyObject *key = Py_None;
        int reverse = 0;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op", const_cast<char **>(keywords), &key, &reverse))
            return nullptr;
        if (key != Py_None) {
            PyErr_SetString(PyExc_ValueError, "custom sorting key is not supported");
            return nullptr;
        }
        if (F::sort(handle_of(self), reverse != 0))
            return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject *reverse(PyObject *self, PyObject *)
    {
        if (F::reverse(handle_of(self)))
            return nullptr;
        Py_RETURN_NONE;
    }
};

// The list methods, deletion and the in-place operators: the list and array-list types.
template <class F>
struct ListSequence : IndexedSequence<F> {
    using Core = typename IndexedSequence<F>::Core;

    static PyObject *append(PyObject *self, PyObject *value)
    {
        typename F::Item item;
        if (!F::convert(value, &item) || F::add(handle_of(self), &item))
            return nullptr;
        Py_RETURN_NONE;
    }

    // "nO&" as the 32-bit build reads it: an index beyond its size type fails before the value is
    // converted.
    static PyObject *insert(PyObject *self, PyObject *args)
    {
        Py_ssize_t index;
        PyObject *value;
        int32_t index32;
        typename F::Item item;
        if (!PyArg_ParseTuple(args, "nO", &index, &value) || !sequence_detail::int32_argument(index, &index32) ||
            !F::convert(value, &item) || F::insert(handle_of(self), index32, &item))
            return nullptr;
        Py_RETURN_NONE;
    }

    // Adds items one by one; those added before a failure stay.
    template <class GetItem>
    static bool add_run(clr_handle handle, Py_ssize_t count, GetItem get_item)
    {
        for (Py_ssize_t k = 0; k < count; ++k) {
            PyRef source = get_item(k);
            typename F::Item item;
            if (!source || !F::convert(source.get(), &item) || F::add(handle, &item))
                return false;
        }
        return true;
    }

    static bool extend_from(PyObject *self, PyObject *iterable)
    {
        using namespace sequence_detail;
        const clr_handle handle = handle_of(self);
        HandleArg other = {HANDLE_KIND_OBJECT, 0};
        if (wrapper_argument(iterable, &other)) {
            const auto done = F::inplace_concat(handle, &other);
            if (done.failed)
                return false;
            if (done.value == 1)
                return true;
        }
        switch (classify_source(iterable)) {
        case Source::exact: {
            const Py_ssize_t count = Py_SIZE(iterable);
            if (F::reserve(handle, count))
                return false;
            return add_run(handle, count, [iterable](Py_ssize_t k) { return exact_item(iterable, k); });
        }
        case Source::sized_sequence: {
            const Py_ssize_t count = PySequence_Size(iterable);
            if (count < 0 || F::reserve(handle, count))
                return false;
            return add_run(handle, count,
                           [iterable](Py_ssize_t k) { return PyRef::steal(PySequence_GetItem(iterable, k)); });
        }
        case Source::iterable: {
            PyRef iterator = operand_iterator(iterable);
            if (!iterator)
                return false;
            while (PyObject *next = PyIter_Next(iterator.get())) {
                PyRef source = PyRef::steal(next);
                typename F::Item item;
                if (!F::convert(source.get(), &item) || F::add(handle, &item))
                    return false;
            }
            return PyErr_Occurred() == nullptr;
        }
        case Source::none:
            break;
        }
        PyErr_SetString(PyExc_ValueError, kNotIterableOrSequence);
        return false;
    }

    static PyObject *extend(PyObject *self, PyObject *iterable)
    {
        if (!extend_from(self, iterable))
            return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject *remove(PyObject *self, PyObject *value)
    {
        typename F::Item item;
        if (!F::convert(value, &item))
            return nullptr;
        const auto removed = F::remove(handle_of(self), &item);
        if (removed.failed)
            return nullptr;
        if (removed.value == 0) {
            PyErr_SetString(PyExc_ValueError, "list.remove(x): x not in list");
            return nullptr;
        }
        Py_RETURN_NONE;
    }

    static PyObject *pop(PyObject *self, PyObject *args)
    {
        const Py_ssize_t given = PyTuple_GET_SIZE(args);
        int32_t index = 0;
        if (check_arg_count(given, "pop", 0, 1) || (given == 1 && !parse_optional_index(args, &index)))
            return nullptr;
        PyObject *item = nullptr;
        const auto popped = F::pop(handle_of(self), static_cast<int32_t>(given), index, &item);
        if (!popped.failed && popped.value == CLR_POP_OK && item != nullptr)
            return item;
        Py_XDECREF(item);
        if (popped.failed)
            return nullptr;
        if (popped.value == CLR_POP_EMPTY)
            PyErr_SetString(PyExc_IndexError, "pop from empty list");
        else if (popped.value == CLR_POP_OUT_OF_RANGE)
            PyErr_SetString(PyExc_IndexError, "pop index out of range");
        else
            raise_silent_failure("Pop");
        return nullptr;
    }

    static PyObject *clear(PyObject *self, PyObject *)
    {
        if (F::clear(handle_of(self)))
            return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject *sq_inplace_concat(PyObject *self, PyObject *other)
    {
        if (!extend_from(self, other))
            return nullptr;
        Py_INCREF(self);
        return self;
    }

    static PyObject *sq_inplace_repeat(PyObject *self, Py_ssize_t asked)
    {
        int32_t times;
        if (!sequence_detail::repeat_count(asked, &times) || F::inplace_repeat(handle_of(self), times))
            return nullptr;
        Py_INCREF(self);
        return self;
    }
};

}  // namespace kalvero
