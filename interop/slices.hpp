// Slice keys of the collection wrappers: unpacked and adjusted to a collection's length.
#pragma once

#include <Python.h>

#include <cstdint>

#include "interop/slice_rules.hpp"

namespace kalvero {

// The builds for interpreters without PySlice_Unpack use the module's own routines; every build
// compiles them, and the tests hold them against the interpreter's.
#if PY_VERSION_HEX < 0x03060100
#define KALVERO_OWN_SLICE_ROUTINES 1
#else
#define KALVERO_OWN_SLICE_ROUTINES 0
#endif

// A slice adjusted to a .NET collection: every field fits the int32 of the .NET side.
struct SliceRange {
    int32_t start;
    int32_t step;
    int32_t count;
};

// The module's own PySlice_Unpack: 0, or -1 with TypeError or ValueError pending. Not noexcept, as
// no slice unpacking is: the bounds' __index__ is Python code.
int own_slice_unpack(PyObject *slice, Py_ssize_t *start, Py_ssize_t *stop, Py_ssize_t *step);
// The module's own PySlice_AdjustIndices.
Py_ssize_t own_slice_adjust_indices(Py_ssize_t length, Py_ssize_t *start, Py_ssize_t *stop,
                                    Py_ssize_t step) noexcept;

// Unpacks `slice` with the routines of this build; false with the error pending. The step is
// clamped to the int32 range, as the 32-bit size type clamps it. A bound's __index__ may change the
// collection, so a slice is unpacked before the length it is adjusted to is read, as CPython's
// list does it.
bool unpack_slice(PyObject *slice, SliceBounds<Py_ssize_t> *bounds);

// An unpacked slice adjusted to `length` with the routines of this build.
SliceRange adjust_slice(SliceBounds<Py_ssize_t> bounds, int32_t length) noexcept;

}  // namespace kalvero
