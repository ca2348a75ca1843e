// The slot tables of the collection wrapper types, made from a protocol of sequence_protocol.hpp.
#pragma once

#include <Python.h>

namespace kalvero {

// A read-only collection: no indexing, no in-place operators.
template <class P>
inline PySequenceMethods read_only_sequence_slots = {
    .sq_length = P::sq_length,
    .sq_concat = P::sq_concat,
    .sq_repeat = P::sq_repeat,
    .sq_contains = P::sq_contains,
};

// An array: indexing and assignment, but a fixed size.
template <class P>
inline PySequenceMethods array_sequence_slots = {
    .sq_length = P::sq_length,
    .sq_concat = P::sq_concat,
    .sq_repeat = P::sq_repeat,
    .sq_item = P::sq_item,
    .sq_ass_item = P::sq_ass_item,
    .sq_contains = P::sq_contains,
};

// A list: everything, the in-place operators included.
template <class P>
inline PySequenceMethods list_sequence_slots = {
    .sq_length = P::sq_length,
    .sq_concat = P::sq_concat,
    .sq_repeat = P::sq_repeat,
    .sq_item = P::sq_item,
    .sq_ass_item = P::sq_ass_item,
    .sq_contains = P::sq_contains,
    .sq_inplace_concat = P::sq_inplace_concat,
    .sq_inplace_repeat = P::sq_inplace_repeat,
};

template <class P>
inline PyMappingMethods indexed_mapping_slots = {
    .mp_length = P::sq_length,
    .mp_subscript = P::mp_subscript,
    .mp_ass_subscript = P::mp_ass_subscript,
};

template <class P>
inline PyGetSetDef collection_getset[] = {
    {"length", P::length_getter, nullptr, nullptr, nullptr},
    {nullptr},
};

// Method-table rows by the protocol's functions.
#define KALVERO_SEQUENCE_METHOD(P, name, flags) \
    {#name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(P::name)), flags, nullptr}

}  // namespace kalvero
