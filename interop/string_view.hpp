// A str lent to .NET without copying, and UTF-16 text from .NET made into a str.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"

namespace kalvero {

// Points `view` at the str's own storage. 1, or 0 with TypeError (or OverflowError for a str
// longer than .NET can take).
int get_string_view(PyObject *text, StringView *view) noexcept;

// "O&" converter: None gives length -1; a str (or subclass) its view; else TypeError.
int convert_to_string_view(PyObject *object, void *view) noexcept;

// A new str of exactly `count` UTF-16 little-endian code units (no byte-order mark is looked
// for; unpaired surrogates are kept, so the text goes back to .NET unchanged), or null with the
// error pending: ValueError for a negative count or a null text of a positive count.
PyObject *decode_utf16(const clr_char16 *units, int32_t count) noexcept;

}  // namespace kalvero
