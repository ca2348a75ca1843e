// Python arguments made into the native values that .NET takes, and the argument checks that the
// wrapper types share.
//
// The converters have the "O&" form: (object, pointer to the result), 1 after writing the result,
// or 0 with an exception pending and the result untouched. Values that cross as 32 bits (int32,
// uint32, indices, lengths) are range-checked here and fail as a build with a 32-bit C long and
// Py_ssize_t fails, with the same OverflowError texts; nothing is narrowed silently.
#pragma once

#include <Python.h>

#include <cstdint>

#include "host/interop_contract.h"

namespace kalvero {

// Exactly bool (not int) into a uint8_t: 1 or 0.
int convert_to_bool(PyObject *object, void *result) noexcept;
// Integers (see is_integer_object) into int32_t, int64_t, uint32_t and uint8_t.
int convert_to_int32(PyObject *object, void *result) noexcept;
int convert_to_int64(PyObject *object, void *result) noexcept;
int convert_to_uint32(PyObject *object, void *result) noexcept;
int convert_to_byte(PyObject *object, void *result) noexcept;
// float or integer into float, rounded to nearest; beyond the float range gives an infinity.
int convert_to_single(PyObject *object, void *result) noexcept;
// An object with __index__ into a 32-bit signed index (int32_t). None is refused.
int convert_to_index(PyObject *object, void *result) noexcept;

// Item 0 of `args` (a tuple of at least one item): None keeps *index, anything else is converted
// as by convert_to_index. false with the exception pending.
bool parse_optional_index(PyObject *args, int32_t *index) noexcept;

// false when minimum <= given <= maximum; else raises the TypeError of a wrong argument count
// for the method `name` (null: "function") and gives true.
bool check_arg_count(Py_ssize_t given, const char *name, int minimum, int maximum) noexcept;

// 1 for an integer the converters accept (exact int, or an int subclass that is not an
// enumeration's), 0 for anything else (bool included), -1 with an error pending when the
// enumeration metaclass cannot be imported.
int is_integer_object(PyObject *object) noexcept;

// The object's type iterates, or CPython takes it for a sequence. Never fails.
bool is_iterable_or_sequence(PyObject *object) noexcept;

// Fills the caller's `buffer` and `span` with the object's buffer, which must be C-contiguous.
// 1, or 0 with BufferError; whenever span->held was set to 1 the caller releases `buffer`,
// failure or not. Not noexcept: an exporter may be Python code (__buffer__).
int get_contiguous_buffer(PyObject *object, Py_buffer *buffer, BufferSpan *span);

}  // namespace kalvero
