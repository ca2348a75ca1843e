// Attribute and type names made once at import and kept for the life of the process, so that no
// name is made again at each use.
#pragma once

#include <Python.h>

namespace kalvero {

#define KALVERO_INTERNED_NAMES(X)                                         \
    X(FormatCallbackException, "FormatCallbackException")                 \
    X(VERSION, "VERSION")                                                 \
    X(_BACKWARD_COMPATIBILITY_THRESHOLD, "_BACKWARD_COMPATIBILITY_THRESHOLD") \
    X(_kalvero_clr_host, "_kalvero_clr_host")                             \
    X(_external_ancestor, "_external_ancestor")                           \
    X(_additional_interfaces, "_additional_interfaces")                   \
    X(_implicit_interfaces, "_implicit_interfaces")                       \
    X(_kalvero_clr_castable_obj, "_kalvero_clr_castable_obj")             \
    X(empty, "")                                                          \
    X(write, "write")                                                     \
    X(readinto, "readinto")                                               \
    X(seek, "seek")                                                       \
    X(flush, "flush")                                                     \
    X(close, "close")                                                     \
    X(closed, "closed")                                                   \
    X(readable, "readable")                                               \
    X(writable, "writable")                                               \
    X(seekable, "seekable")                                               \
    X(tell, "tell")                                                       \
    X(truncate, "truncate")                                               \
    X(EnumType, "EnumType")                                               \
    X(IntEnum, "IntEnum")                                                 \
    X(IntFlag, "IntFlag")                                                 \
    X(UUID, "UUID")                                                       \
    X(Decimal, "Decimal")                                                 \
    X(DecimalTuple, "DecimalTuple")                                       \
    X(RawIOBase, "RawIOBase")                                             \
    X(BufferedIOBase, "BufferedIOBase")                                   \
    X(datetime, "datetime")                                               \
    X(timezone, "timezone")                                               \
    X(bytes_le, "bytes_le")                                               \
    X(exponent, "exponent")                                               \
    X(sign, "sign")                                                       \
    X(digits, "digits")                                                   \
    X(as_tuple, "as_tuple")                                               \
    X(tzinfo, "tzinfo")                                                   \
    X(utcoffset, "utcoffset")                                             \
    X(utc, "utc")                                                         \
    X(BytesAsStream, "BytesAsStream")                                     \
    X(pop, "pop")                                                         \
    X(clear, "clear")                                                     \
    X(remove, "remove")                                                   \
    X(index, "index")                                                     \
    X(extend, "extend")                                                   \
    X(format_exception, "format_exception")                               \
    X(format_exception_only, "format_exception_only")                     \
    X(__qualname__, "__qualname__")                                       \
    X(unknown, "<unknown>")                                               \
    X(finalize, "finalize")                                               \
    X(_type_of, "_type_of")                                               \
    X(_as_uni_enum, "_as_uni_enum")                                       \
    X(PurePath, "PurePath")                                               \
    X(dirname, "dirname")                                                 \
    X(join, "join")

struct InternedNames {
#define KALVERO_INTERNED_FIELD(field, text) PyObject *field;
    KALVERO_INTERNED_NAMES(KALVERO_INTERNED_FIELD)
#undef KALVERO_INTERNED_FIELD
};

extern InternedNames interned;

// Fills `interned`. A name that cannot be made leaves its error pending and gives false.
bool init_interned_names() noexcept;

}  // namespace kalvero

static_assert(sizeof(kalvero::InternedNames) == 54 * sizeof(PyObject *), "54 interned names");
