/* The boundary between this module and the .NET interop assembly "TmxInterop.Kalvero".
 *
 * Shared, as plain C, by the module and by the stand-ins of the .NET side, so that both compile
 * against one definition of every record and convention that crosses the boundary. */
#ifndef KALVERO_INTEROP_CONTRACT_H
#define KALVERO_INTEROP_CONTRACT_H

#include <stddef.h>
#include <stdint.h>

/* Unmanaged entry points of .NET, and every callback the module hands to .NET, use the standard
 * convention of 32-bit Windows callbacks. Elsewhere the platform's one C convention applies. */
#if defined(_WIN32) && !defined(_WIN64)
#define KALVERO_CLR_CALL __stdcall
#else
#define KALVERO_CLR_CALL
#endif

#ifdef __cplusplus
#define KALVERO_STATIC_ASSERT(cond, text) static_assert(cond, text)
extern "C" {
#else
#define KALVERO_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

/* A .NET object handle: pointer-sized, 0 = none. A handle returned to the module belongs to exactly
 * one wrapper, which releases it once; handles passed to .NET are lent for the call. */
typedef uintptr_t clr_handle;
/* The .NET side's identifier of an object's run-time type. */
typedef uint32_t clr_type_id;
/* A delegate's result code, where its caller reads one. */
typedef int32_t clr_result;

/* Result codes that recur across the delegate tables. */
enum {
    CLR_CAST_FAILED = -1,   /* btp_CastTo / btp_CastAs: failure, a Python error is pending */
    CLR_CAST_NO = 0,
    CLR_CAST_YES = 1,
    CLR_ITEM_OK = 0,        /* SqGetItem / SqSetItem */
    CLR_ITEM_OUT_OF_RANGE = 2,
    CLR_POP_OK = 0,
    CLR_POP_EMPTY = 1,
    CLR_POP_OUT_OF_RANGE = 2,
    CLR_MOVE_NEXT_ITEM = 0,
    CLR_MOVE_NEXT_END = 1
};

/* Status answers of the services and callbacks that .NET calls. */
enum {
    PY_STATUS_OK = 0,
    PY_STATUS_FAILED = -1,          /* a Python exception is pending */
    PY_STATUS_OUT_OF_RANGE = -2
};

/* A wrapper's kind, from the marker of its class: None an object wrapper, Ellipsis a value wrapper. */
enum { HANDLE_KIND_OBJECT = 0, HANDLE_KIND_VALUE = 1 };

/* A str lent to .NET without a copy, valid for one call. length -1 stands for None. */
typedef struct StringView {
    int32_t length;      /* code points */
    int32_t char_width;  /* bytes per code point in data: 1, 2 or 4 */
    const void *data;    /* the str object's own storage */
} StringView;

/* A wrapper passed to .NET; None is {0, 0}. */
typedef struct HandleArg {
    int32_t handle_kind;
    clr_handle handle;
} HandleArg;

/* A handle returned by .NET with the id of its run-time type; the receiver owns the handle. */
typedef struct TypedHandle {
    clr_handle handle;
    clr_type_id type_id;
} TypedHandle;

/* An untyped argument. value: the wrapper's handle for the two handle kinds, else the borrowed
 * Python object (the None object for VARIANT_NONE). */
enum VariantKind {
    VARIANT_NONE = 0,
    VARIANT_OBJECT_HANDLE = 1,
    VARIANT_VALUE_HANDLE = 2,
    VARIANT_STR = 3,
    VARIANT_BYTES_LIKE = 4,
    VARIANT_BOOL = 5,
    VARIANT_INTEGER = 6,
    VARIANT_FLOAT = 7,
    VARIANT_DECIMAL = 8,
    VARIANT_DECIMAL_TUPLE = 9,
    VARIANT_DATETIME = 10,
    VARIANT_DATE = 11,
    VARIANT_TIME = 12,
    VARIANT_TIMEDELTA = 13,
    VARIANT_UUID = 14,
    VARIANT_LIST = 15,
    VARIANT_TUPLE = 16
};

typedef struct Variant {
    int32_t kind;
    uintptr_t value;
} Variant;

/* A stream argument: a .NET stream handle (0 for None), or a Python file object lent for the call. */
enum { STREAM_ARG_HANDLE = 0, STREAM_ARG_PYTHON_FILE = 2 };

typedef struct StreamArg {
    int32_t kind;
    uintptr_t value;
} StreamArg;

/* A string-array argument: a .NET string array handle (0 for None), a Python list, or another
 * Python sequence whose items .NET reads through the generic callbacks. */
enum { STRING_ARRAY_ARG_HANDLE = 0, STRING_ARRAY_ARG_LIST = 2, STRING_ARRAY_ARG_SEQUENCE = 3 };

typedef struct StringArrayArg {
    int32_t kind;
    uintptr_t value;
} StringArrayArg;

/* Layouts that both sides rely on: an int32 first, then a pointer-sized word at its natural offset. */
KALVERO_STATIC_ASSERT(sizeof(clr_handle) == sizeof(void *), "a handle is pointer-sized");
KALVERO_STATIC_ASSERT(offsetof(StringView, char_width) == 4, "StringView layout");
KALVERO_STATIC_ASSERT(offsetof(StringView, data) == 8, "StringView layout");
KALVERO_STATIC_ASSERT(sizeof(StringView) == 8 + sizeof(void *), "StringView layout");
KALVERO_STATIC_ASSERT(offsetof(HandleArg, handle) == sizeof(void *), "HandleArg layout");
KALVERO_STATIC_ASSERT(sizeof(HandleArg) == 2 * sizeof(void *), "HandleArg layout");
KALVERO_STATIC_ASSERT(offsetof(TypedHandle, type_id) == sizeof(void *), "TypedHandle layout");
KALVERO_STATIC_ASSERT(sizeof(TypedHandle) == 2 * sizeof(void *), "TypedHandle layout");
KALVERO_STATIC_ASSERT(offsetof(Variant, value) == sizeof(void *), "Variant layout");
KALVERO_STATIC_ASSERT(offsetof(StreamArg, value) == sizeof(void *), "StreamArg layout");
KALVERO_STATIC_ASSERT(offsetof(StringArrayArg, value) == sizeof(void *), "StringArrayArg layout");

/* ---- Contiguous buffers lent to .NET -------------------------------------------------------- */

/* The answer to a contiguous-buffer request. held is 1 from the moment the object's buffer was
 * obtained, failure or not: the caller then releases its Py_buffer record. The record itself is
 * CPython's and its size is the platform's (the .NET side asks for it). */
typedef struct BufferSpan {
    int32_t held;
    int32_t length;      /* bytes */
    const void *data;
} BufferSpan;

KALVERO_STATIC_ASSERT(offsetof(BufferSpan, length) == 4, "BufferSpan layout");
KALVERO_STATIC_ASSERT(offsetof(BufferSpan, data) == 8, "BufferSpan layout");
KALVERO_STATIC_ASSERT(sizeof(BufferSpan) == 8 + sizeof(void *), "BufferSpan layout");

/* ---- Dates, time spans and decimals ------------------------------------------------------- */

/* A DateTime or DateTimeOffset. ticks: bits 0 to 61 count 100 ns since 0001-01-01 00:00:00,
 * bits 62 and 63 hold the DateTime's kind (0 unspecified, 1 UTC, 2 and 3 local). offset_ticks:
 * the UTC offset in ticks, for a DateTimeOffset and for a local DateTime handed to Python. */
typedef struct NetDateTime {
    uint64_t ticks;
    int64_t offset_ticks;
} NetDateTime;

/* A Decimal in the word order of decimal.GetBits: a 96-bit magnitude, then flags with the scale
 * (0 to 28) in bits 16 to 23 and the sign in bit 31, every other bit 0. */
typedef struct NetDecimal {
    uint32_t lo;
    uint32_t mid;
    uint32_t hi;
    uint32_t flags;
} NetDecimal;

KALVERO_STATIC_ASSERT(offsetof(NetDateTime, offset_ticks) == 8, "NetDateTime layout");
KALVERO_STATIC_ASSERT(sizeof(NetDateTime) == 16, "NetDateTime layout");
KALVERO_STATIC_ASSERT(offsetof(NetDecimal, mid) == 4, "NetDecimal layout");
KALVERO_STATIC_ASSERT(offsetof(NetDecimal, hi) == 8, "NetDecimal layout");
KALVERO_STATIC_ASSERT(offsetof(NetDecimal, flags) == 12, "NetDecimal layout");
KALVERO_STATIC_ASSERT(sizeof(NetDecimal) == 16, "NetDecimal layout");

/* ---- Texts and Python objects as the .NET side sees them ------------------------------------ */

/* A UTF-16 code unit. */
#ifdef __cplusplus
typedef char16_t clr_char16;
#else
typedef uint_least16_t clr_char16;
#endif

/* A Python object, opaque to the .NET side (CPython's own struct tag of PyObject). */
struct _object;
typedef struct _object *py_object;

/* A native UTF-16 string made by the module's build_u16_string callback; whoever asked .NET for it
 * owns it and frees it with the module's matching deallocation. Opaque to the .NET side. */
typedef struct NativeU16String NativeU16String;

/* ---- Callbacks and tables the module hands to .NET at start-up ------------------------------- */

typedef void (KALVERO_CLR_CALL *RaiseProxyErrorCallback)(py_object first, py_object second);
typedef int32_t (KALVERO_CLR_CALL *CatchAndClearErrorCallback)(py_object *text, StringView *view);
typedef NativeU16String *(KALVERO_CLR_CALL *U16StrBuilderCallback)(const clr_char16 *units, int32_t count);
typedef py_object (KALVERO_CLR_CALL *PyStrBuilderCallback)(const clr_char16 *units, int32_t count);
typedef py_object (KALVERO_CLR_CALL *PyBytesBuilderCallback)(const uint8_t *bytes, int32_t count);

typedef struct PyObjApiCallbacks {
    py_object (KALVERO_CLR_CALL *get_none)(void);
    void (KALVERO_CLR_CALL *incref_object)(py_object object);
    void (KALVERO_CLR_CALL *decref_object)(py_object object);
} PyObjApiCallbacks;

/* The generic callback table; its layout belongs to the code that fills it. */
typedef struct PyGenericCallbacks PyGenericCallbacks;

/* ---- Service tables (PyStaticCallbacks) ------------------------------------------------------
 *
 * What .NET calls, while a .NET call made by the module is in progress, to read the values behind
 * the Variants it received, build Python values, borrow buffers and walk Python lists, sequences
 * and iterators. A header of nine group pointers; the order of the header and of every group is
 * the contract. Status answers are PY_STATUS_*; an argument named "consumed" is released by the
 * entry on every path; a py_object answered is a new reference owned by the .NET side. None of
 * them takes the interpreter lock. */

/* Group 0: the value behind a Variant, in its .NET form. Converters answer 1, or 0 with a Python
 * error pending. */
typedef struct PyToNetValues {
    int32_t (KALVERO_CLR_CALL *read_string_view)(py_object text, StringView *view);
    uint8_t (KALVERO_CLR_CALL *read_truth)(py_object object);
    /* 1 fits int32, 2 fits int64, 3 fits uint64 (*value the bit pattern), 0 failure. */
    int32_t (KALVERO_CLR_CALL *read_integer)(py_object object, int64_t *value);
    int32_t (KALVERO_CLR_CALL *read_double)(py_object object, double *value);
    int32_t (KALVERO_CLR_CALL *read_decimal)(py_object object, NetDecimal *value);
    int32_t (KALVERO_CLR_CALL *read_decimal_tuple)(py_object object, NetDecimal *value);
    /* 1 a DateTime, 2 a DateTimeOffset (offset_ticks set), 0 failure. */
    int32_t (KALVERO_CLR_CALL *read_datetime)(py_object object, NetDateTime *value);
    int32_t (KALVERO_CLR_CALL *read_date)(py_object object, uint64_t *ticks);
    /* 1 without offset, 2 with offset, 0 failure. */
    int32_t (KALVERO_CLR_CALL *read_time)(py_object object, NetDateTime *value);
    int32_t (KALVERO_CLR_CALL *read_timespan)(py_object object, int64_t *ticks);
    /* 16 bytes in Guid order; on failure the bytes stay as they were and the error is pending. */
    void (KALVERO_CLR_CALL *read_uuid)(py_object object, uint8_t *guid);
} PyToNetValues;

/* Group 1: Python values from .NET values; null with a Python error pending on failure. */
typedef struct PyFromNetValues {
    py_object (KALVERO_CLR_CALL *make_wrapper_by_type_id)(clr_handle object, clr_type_id type_id); /* consumed */
    py_object (KALVERO_CLR_CALL *make_bool)(int32_t value);         /* the low 8 bits count */
    py_object (KALVERO_CLR_CALL *make_int32)(int32_t value);
    py_object (KALVERO_CLR_CALL *make_uint32)(uint32_t value);
    py_object (KALVERO_CLR_CALL *make_int64)(int64_t value);
    py_object (KALVERO_CLR_CALL *make_uint64)(uint64_t value);
    py_object (KALVERO_CLR_CALL *make_double)(double value);
    py_object (KALVERO_CLR_CALL *make_decimal_entry)(const NetDecimal *value);
    py_object (KALVERO_CLR_CALL *make_datetime)(const NetDateTime *value);
    py_object (KALVERO_CLR_CALL *make_datetime_with_offset)(const NetDateTime *value);
    py_object (KALVERO_CLR_CALL *make_timedelta)(int64_t ticks);
    /* name_length in code units, -1 for no name. */
    py_object (KALVERO_CLR_CALL *make_timezone)(const clr_char16 *name, int32_t name_length, int64_t offset_ticks);
    py_object (KALVERO_CLR_CALL *make_uuid)(const uint8_t *guid);
    py_object (KALVERO_CLR_CALL *make_char)(int32_t code_unit);     /* the low 16 bits count */
} PyFromNetValues;

/* Group 2: an object's memory lent to .NET. The record is CPython's Py_buffer, opaque here: the
 * .NET side asks its size, zeroes one and releases it whenever span->held is 1. */
typedef struct PyBufferServices {
    int32_t (KALVERO_CLR_CALL *buffer_struct_size)(void);
    void (KALVERO_CLR_CALL *init_buffer)(void *buffer);
    int32_t (KALVERO_CLR_CALL *get_buffer)(py_object object, void *buffer, BufferSpan *span);
    void (KALVERO_CLR_CALL *release_buffer)(void *buffer);
} PyBufferServices;

/* Group 3. 1 wrapped (*wrapper set); 0 no type registered (handle released, no error); -1
 * failure (handle released, *wrapper null, error pending). The handle is consumed. */
typedef struct PyWrapWithStatus {
    int32_t (KALVERO_CLR_CALL *try_make_wrapper_by_type_id)(clr_handle object, clr_type_id type_id, py_object *wrapper);
} PyWrapWithStatus;

/* Group 4. 0 an item (*item a new reference owned by .NET, *variant describes it); 1 exhausted;
 * 2 failure. */
enum { PY_ITER_ITEM = 0, PY_ITER_END = 1, PY_ITER_FAILED = 2 };

typedef struct PyIteratorServices {
    int32_t (KALVERO_CLR_CALL *iterator_next)(py_object iterator, py_object *item, Variant *variant);
} PyIteratorServices;

/* Group 5. Lengths answer -1 on failure. A new list's item array must have every slot filled
 * (store_item) before the list reaches Python code. */
typedef struct PyListServices {
    int32_t (KALVERO_CLR_CALL *list_length32)(py_object list);
    int64_t (KALVERO_CLR_CALL *list_length64)(py_object list);
    int32_t (KALVERO_CLR_CALL *list_pop_discard)(py_object list, int32_t index);       /* status */
    int32_t (KALVERO_CLR_CALL *list_clear)(py_object list);                            /* status */
    int32_t (KALVERO_CLR_CALL *sequence_length32)(py_object sequence);
    int64_t (KALVERO_CLR_CALL *sequence_length64)(py_object sequence);
    py_object (KALVERO_CLR_CALL *get_iterator)(py_object object);
    int32_t (KALVERO_CLR_CALL *object_length)(py_object object);
    /* The new list's item array, *list the list; null and *list null on failure. */
    py_object *(KALVERO_CLR_CALL *new_list32)(int32_t count, py_object *list);
    py_object *(KALVERO_CLR_CALL *new_list64)(int64_t count, py_object *list);
    /* 1 with *holder a bytes object (owned by .NET) keeping *count code units at *units alive; 0. */
    int32_t (KALVERO_CLR_CALL *read_char)(py_object text, py_object *holder, int32_t *count, const clr_char16 **units);
} PyListServices;

/* Group 6. Items marked consumed are released (or stored) on every path. */
typedef struct PyListItemServices {
    int32_t (KALVERO_CLR_CALL *list_get_item)(py_object list, int32_t index, Variant *item); /* borrowed */
    int32_t (KALVERO_CLR_CALL *list_set_item)(py_object list, int32_t index, py_object item);
    int32_t (KALVERO_CLR_CALL *list_append)(py_object list, py_object item);   /* the new length, or -1 */
    int32_t (KALVERO_CLR_CALL *list_insert)(py_object list, int32_t index, py_object item);
    int32_t (KALVERO_CLR_CALL *list_remove)(py_object list, py_object item);
    int32_t (KALVERO_CLR_CALL *list_contains)(py_object list, py_object item); /* 1, 0, -1 failure */
    int32_t (KALVERO_CLR_CALL *list_index)(py_object list, py_object item);    /* index, -1 absent, -2 failure */
    py_object *(KALVERO_CLR_CALL *store_item)(py_object *items, int32_t index, py_object item);
    py_object (KALVERO_CLR_CALL *make_ilist_wrapper)(clr_handle object);       /* consumed */
    py_object (KALVERO_CLR_CALL *make_arraylist_wrapper)(clr_handle object);   /* consumed */
    py_object (KALVERO_CLR_CALL *make_array_wrapper)(clr_handle object);       /* consumed */
} PyListItemServices;

/* Group 7. sequence_get_item hands .NET the new reference to the item in variant->value (every
 * kind but the two handle kinds, whose items stay borrowed from the sequence). */
typedef struct PySequenceServices {
    int32_t (KALVERO_CLR_CALL *sequence_get_item)(py_object sequence, int32_t index, Variant *item);
    int32_t (KALVERO_CLR_CALL *sequence_contains)(py_object sequence, py_object item); /* 1, 0, -1 */
    int32_t (KALVERO_CLR_CALL *sequence_index)(py_object sequence, py_object item);    /* index, -1, -2 */
} PySequenceServices;

/* Group 8: Python file objects as .NET streams; defined with the stream services. */
typedef struct PyStreamServices PyStreamServices;

typedef struct PyStaticCallbacks {
    const PyToNetValues *to_net_values;
    const PyFromNetValues *from_net_values;
    const PyBufferServices *buffers;
    const PyWrapWithStatus *wrap_with_status;
    const PyIteratorServices *iterators;
    const PyListServices *lists;
    const PyListItemServices *list_items;
    const PySequenceServices *sequences;
    const PyStreamServices *python_streams;
} PyStaticCallbacks;

/* The groups carry no count: the .NET side knows each size. */
KALVERO_STATIC_ASSERT(sizeof(PyToNetValues) == 11 * sizeof(void (*)(void)), "to_net_values: 11 entries");
KALVERO_STATIC_ASSERT(sizeof(PyFromNetValues) == 14 * sizeof(void (*)(void)), "from_net_values: 14 entries");
KALVERO_STATIC_ASSERT(sizeof(PyBufferServices) == 4 * sizeof(void (*)(void)), "buffers: 4 entries");
KALVERO_STATIC_ASSERT(sizeof(PyWrapWithStatus) == 1 * sizeof(void (*)(void)), "wrap_with_status: 1 entry");
KALVERO_STATIC_ASSERT(sizeof(PyIteratorServices) == 1 * sizeof(void (*)(void)), "iterators: 1 entry");
KALVERO_STATIC_ASSERT(sizeof(PyListServices) == 11 * sizeof(void (*)(void)), "lists: 11 entries");
KALVERO_STATIC_ASSERT(sizeof(PyListItemServices) == 11 * sizeof(void (*)(void)), "list_items: 11 entries");
KALVERO_STATIC_ASSERT(sizeof(PySequenceServices) == 3 * sizeof(void (*)(void)), "sequences: 3 entries");
KALVERO_STATIC_ASSERT(sizeof(PyStaticCallbacks) == 9 * sizeof(void *), "nine group pointers");

/* ---- Static methods of Kalvero.Tamrix.Interop.ExchangeHost ---------------------------------- */

typedef NativeU16String *(KALVERO_CLR_CALL *ExchangeHost_GetTypeName)(clr_handle object);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetExceptionCallback)(RaiseProxyErrorCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetCatchAndClearErrorCallback)(CatchAndClearErrorCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetU16StrBuilderCallback)(U16StrBuilderCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyStrBuilderCallback)(PyStrBuilderCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyUnraisableStrBuilderCallback)(PyStrBuilderCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyBytesBuilderCallback)(PyBytesBuilderCallback callback);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyObjApiCallbacks)(const PyObjApiCallbacks *table);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyStaticCallbacks)(const PyStaticCallbacks *table);
typedef void (KALVERO_CLR_CALL *ExchangeHost_SetPyGenericCallbacks)(const PyGenericCallbacks *table);
typedef void (KALVERO_CLR_CALL *ExchangeHost_FreePendingArgs)(void);   /* bound, never called */
typedef void (KALVERO_CLR_CALL *ExchangeHost_FreeInstance)(clr_handle handle);
typedef void (KALVERO_CLR_CALL *ExchangeHost_InitServices)(void);
typedef void (KALVERO_CLR_CALL *ExchangeHost_BoxStcTarget)(void);      /* bound, never called */

/* ---- Static methods of Kalvero.Tamrix.Interop.ObjectHost ------------------------------------ */

/* 1 when a new str was stored in *text. */
typedef int32_t (KALVERO_CLR_CALL *ObjectHost_ToString)(clr_handle object, py_object *text);
typedef int32_t (KALVERO_CLR_CALL *ObjectHost_GetHash)(clr_handle object);
/* 1 equal, 0 not equal. */
typedef uint8_t (KALVERO_CLR_CALL *ObjectHost_IsEquals)(clr_handle object, const HandleArg *other);
typedef int32_t (KALVERO_CLR_CALL *ObjectHost_IsTypeOf)(clr_handle object, clr_handle type); /* never called */
typedef NativeU16String *(KALVERO_CLR_CALL *ObjectHost_GetTypeName)(clr_handle object);    /* never called */
/* Non-zero when *type was filled with the object's System.Type. */
typedef int32_t (KALVERO_CLR_CALL *ObjectHost_GetType)(clr_handle object, clr_handle *type);
typedef void (KALVERO_CLR_CALL *ObjectHost_Dispose)(clr_handle object);

/* ---- Static methods of the interop classes Kalvero.Tamrix.Interop.KaApi* --------------------
 *
 * One type per method shape, shared by the classes that have a method of that name. Methods of
 * an object take its handle first; a Variant or HandleArg is lent for the call. After each call
 * a pending Python error means failure, whatever the result says. */

/* Collections. Indices, counts, starts, stops and steps are int32. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_SqLength)(clr_handle object);            /* negative: failure */
typedef int32_t (KALVERO_CLR_CALL *KaApi_SqContains)(clr_handle object, const Variant *value);
typedef int32_t (KALVERO_CLR_CALL *KaApi_CountOf)(clr_handle object, const Variant *value);
/* CLR_ITEM_OK with a new reference in *item, CLR_ITEM_OUT_OF_RANGE, other: failure. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_SqGetItem)(clr_handle object, int32_t index, py_object *item);
/* A new reference; null: failure. */
typedef py_object (KALVERO_CLR_CALL *KaApi_SqGetItemNoCheck)(clr_handle object, int32_t index);
typedef int32_t (KALVERO_CLR_CALL *KaApi_SqSetItem)(clr_handle object, int32_t index, const Variant *value);
typedef void (KALVERO_CLR_CALL *KaApi_SqSetItemNoCheck)(clr_handle object, int32_t index, const Variant *value);
typedef int32_t (KALVERO_CLR_CALL *KaApi_RemoveAt)(clr_handle object, int32_t index);
typedef void (KALVERO_CLR_CALL *KaApi_Add)(clr_handle object, const Variant *value);
typedef void (KALVERO_CLR_CALL *KaApi_Insert)(clr_handle object, int32_t index, const Variant *value);
/* Non-zero when removed, 0 when not found. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_Remove)(clr_handle object, const Variant *value);
/* CLR_POP_OK with a new reference in *item, CLR_POP_EMPTY, CLR_POP_OUT_OF_RANGE, other: failure. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_Pop)(clr_handle object, int32_t has_index, int32_t index, py_object *item);
typedef void (KALVERO_CLR_CALL *KaApi_Clear)(clr_handle object);
/* 1 when done. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_SqInplaceConcat)(clr_handle object, const HandleArg *other);
typedef void (KALVERO_CLR_CALL *KaApi_SqInplaceRepeat)(clr_handle object, int32_t count);
/* 1 when done. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_MpSetItems)(clr_handle object, const HandleArg *source, int32_t start,
                                                     int32_t count, int32_t step);
typedef void (KALVERO_CLR_CALL *KaApi_MpRemoveItems)(clr_handle object, int32_t start, int32_t count, int32_t step);
typedef void (KALVERO_CLR_CALL *KaApi_Reverse)(clr_handle object);
typedef void (KALVERO_CLR_CALL *KaApi_Sort)(clr_handle object, int32_t reverse);
/* The index; negative when not present. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_IndexBy)(clr_handle object, int32_t has_start, int32_t start,
                                                  int32_t has_stop, int32_t stop, const Variant *value);
typedef void (KALVERO_CLR_CALL *KaApi_EnsureCapacity)(clr_handle object, int32_t count);
/* A new .NET collection from a Python list, sequence or iterable; bound, never called. */
typedef clr_handle (KALVERO_CLR_CALL *KaApi_CreateInstanceFromPy)(py_object source);

/* Enumeration. */
/* Negative: failure. The receiver owns enumerator->handle. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_GetEnumerator)(clr_handle object, TypedHandle *enumerator);
/* CLR_MOVE_NEXT_ITEM with a new reference in *item, CLR_MOVE_NEXT_END, other: failure. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_MoveNext)(clr_handle object, py_object *item);

/* Streams. */
typedef uint8_t (KALVERO_CLR_CALL *KaApiStream_Can)(clr_handle stream);           /* non-zero: true */
typedef int64_t (KALVERO_CLR_CALL *KaApiStream_Length)(clr_handle stream);
typedef int64_t (KALVERO_CLR_CALL *KaApiStream_Position)(clr_handle stream);
typedef void (KALVERO_CLR_CALL *KaApiStream_Close)(clr_handle stream);
typedef void (KALVERO_CLR_CALL *KaApiStream_Flush)(clr_handle stream);
/* The number of bytes read; 0 at the end. */
typedef int32_t (KALVERO_CLR_CALL *KaApiStream_Read)(clr_handle stream, uint8_t *data, int32_t count);
typedef int64_t (KALVERO_CLR_CALL *KaApiStream_Seek)(clr_handle stream, int64_t offset, int32_t origin);
/* no_size: 1 when no size was given (size is then 0). */
typedef int64_t (KALVERO_CLR_CALL *KaApiStream_SetLength)(clr_handle stream, int32_t no_size, int64_t size);
typedef void (KALVERO_CLR_CALL *KaApiStream_Write)(clr_handle stream, const uint8_t *data, int32_t count);

/* Casts to the class (static: no object handle first). */
/* Non-zero when the object is assignable to the class. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_btp_IsAssignable)(const HandleArg *object);
/* Non-zero with *type a new handle of the class's System.Type. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_btp_TypeOf)(clr_handle *type);
/* btp_CastTo and btp_CastAs: CLR_CAST_FAILED, CLR_CAST_NO, or another value with *result a new
 * handle (0 for a null result). */
typedef int32_t (KALVERO_CLR_CALL *KaApi_btp_Cast)(const HandleArg *object, clr_handle *result);
/* 0 with a Python error pending: failure; *result a new handle, 0 for none. */
typedef int32_t (KALVERO_CLR_CALL *KaApi_btp_ReInterpretObj)(clr_handle object, clr_handle *result);

/* ---- Static methods of the generated wrapper classes TmxNs_Kalvero.TmxCs_* ------------------
 *
 * One type per method shape. A result code of 0 (CLR_CAST_FAILED for the casts) with a Python
 * error pending is a failure; a handle written through an out pointer belongs to the caller. */

/* Every generated type: *type a new handle of the class's System.Type. */
typedef int32_t (KALVERO_CLR_CALL *TmxCs_btp_TypeOf)(clr_handle *type);
/* Non-zero when the object is assignable to the class. */
typedef int32_t (KALVERO_CLR_CALL *TmxCs_btp_IsAssignable)(clr_handle object);

/* Enumerations: a value crosses as a signed 32-bit integer. */
typedef int32_t (KALVERO_CLR_CALL *TmxCsEnum_btp_CastTo)(const HandleArg *object, int32_t *value);
typedef int32_t (KALVERO_CLR_CALL *TmxCsEnum_btp_CastAs)(clr_handle object, int32_t *value);
typedef int32_t (KALVERO_CLR_CALL *TmxCsEnum_btp_ReInterpretObj)(clr_handle object, int32_t *value);
/* btp_AsUniEnum: *object a new handle of the boxed value; btp_GetType: of its System.Type. */
typedef int32_t (KALVERO_CLR_CALL *TmxCsEnum_btp_OfValue)(int32_t value, clr_handle *object);

/* Classes: the constructor gives the new object's handle; a cast's *result is a new handle. */
typedef clr_handle (KALVERO_CLR_CALL *TmxCs_Constructor)(void);
typedef int32_t (KALVERO_CLR_CALL *TmxCs_btp_CastTo)(const HandleArg *object, clr_handle *result);
typedef int32_t (KALVERO_CLR_CALL *TmxCs_btp_CastAs)(clr_handle object, clr_handle *result);
typedef int32_t (KALVERO_CLR_CALL *TmxCs_btp_ReInterpretObj)(clr_handle object, clr_handle *result);

/* Property accessors by the property's type: get_ takes the object's handle, set_ also the value.
 * bool and uint8 cross as one byte, float32 as a 4-byte single, an enumeration value as int32, a
 * string as a new Python object made by .NET (get) or a lent StringView (set), a class-typed value
 * as a handle (get: a new one, 0 for null), a colour as the address of its 8-byte value. */
typedef uint8_t (KALVERO_CLR_CALL *TmxCs_GetBool)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetBool)(clr_handle self, uint8_t value);
typedef int32_t (KALVERO_CLR_CALL *TmxCs_GetInt32)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetInt32)(clr_handle self, int32_t value);
typedef uint8_t (KALVERO_CLR_CALL *TmxCs_GetUInt8)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetUInt8)(clr_handle self, uint8_t value);
typedef uint32_t (KALVERO_CLR_CALL *TmxCs_GetUInt32)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetUInt32)(clr_handle self, uint32_t value);
typedef float (KALVERO_CLR_CALL *TmxCs_GetSingle)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetSingle)(clr_handle self, float value);
typedef py_object (KALVERO_CLR_CALL *TmxCs_GetString)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetString)(clr_handle self, const StringView *value);
typedef clr_handle (KALVERO_CLR_CALL *TmxCs_GetObject)(clr_handle self);
typedef void (KALVERO_CLR_CALL *TmxCs_SetObject)(clr_handle self, clr_handle value);
typedef void (KALVERO_CLR_CALL *TmxCs_GetColor)(clr_handle self, uint64_t *color);
typedef void (KALVERO_CLR_CALL *TmxCs_SetColor)(clr_handle self, const uint64_t *color);

/* ---- Python file objects lent to .NET as streams: group 8 of PyStaticCallbacks -------------
 *
 * .NET operates a StreamArg of kind STREAM_ARG_PYTHON_FILE through these, on the thread of the
 * call that lent the file, while that call runs. Memory handed to write and readinto is lent to
 * the file for the one service call. Every failure answer leaves a Python error pending; every
 * other answer leaves none. The order of the entries is the contract. */

/* pystream_read_byte: the byte (0 to 255), or one of these. */
enum { PYSTREAM_END_OF_STREAM = -1, PYSTREAM_READ_BYTE_FAILED = -2 };
/* pystream_length: the length, or one of these (only FAILED leaves an error pending). */
enum { PYSTREAM_LENGTH_FAILED = -1, PYSTREAM_LENGTH_NOT_SEEKABLE = -2, PYSTREAM_LENGTH_CLOSED = -3 };

struct PyStreamServices {
    /* Bytes written (0 when the file answered None), or -1. */
    int32_t (KALVERO_CLR_CALL *pystream_write)(py_object file, const uint8_t *data, int32_t count);
    /* The low-order byte of value; the third argument carries nothing. */
    int32_t (KALVERO_CLR_CALL *pystream_write_byte)(py_object file, int32_t value, int32_t ignored);
    /* Bytes read (0 at the end, or when the file answered None), or -1. */
    int32_t (KALVERO_CLR_CALL *pystream_readinto)(py_object file, uint8_t *data, int32_t count);
    int32_t (KALVERO_CLR_CALL *pystream_read_byte)(py_object file);
    /* origin: 0 start, 1 current, 2 end. The new position, or -1. */
    int64_t (KALVERO_CLR_CALL *pystream_seek)(py_object file, int64_t offset, int32_t origin);
    int32_t (KALVERO_CLR_CALL *pystream_set_length)(py_object file, int64_t length);   /* 0 or -1 */
    int32_t (KALVERO_CLR_CALL *pystream_flush)(py_object file);                        /* 0 or -1 */
    /* Never fails: a failure of the file's close goes to the unraisable hook. */
    void (KALVERO_CLR_CALL *pystream_close)(py_object file);
    /* 1 yes, 0 no (also when the file is closed), -1 failure. */
    int32_t (KALVERO_CLR_CALL *pystream_can_read)(py_object file);
    int32_t (KALVERO_CLR_CALL *pystream_can_write)(py_object file);
    int32_t (KALVERO_CLR_CALL *pystream_can_seek)(py_object file);
    int64_t (KALVERO_CLR_CALL *pystream_position)(py_object file);                     /* or -1 */
    int64_t (KALVERO_CLR_CALL *pystream_length)(py_object file);
};

KALVERO_STATIC_ASSERT(sizeof(PyStreamServices) == 13 * sizeof(void (*)(void)), "python_streams: 13 entries");

/* ---- Exports of the wrapper library kalvero.embed.coreclrwrap (plain C convention) ---------- */

/* Non-zero when the runtime library at path was loaded. */
typedef int32_t (*coreclr_wrap_load_fn)(const clr_char16 *path);
/* 0 when the domain was created, else the runtime's error code. */
typedef int32_t (*coreclr_wrap_initialize_fn)(const char *exe_path_utf8, const char *domain_name,
                                               int32_t property_count, const char **property_names,
                                               const char **property_values);
/* 0 when *delegate was filled with a callable entry point of the static method. */
typedef int32_t (*coreclr_wrap_create_delegate_fn)(const char *assembly, const char *type,
                                                    const char *method, void **delegate);
typedef int32_t (*coreclr_wrap_shutdown_fn)(void);
/* Non-zero when a domain exists. */
typedef int32_t (*coreclr_wrap_is_domain_initialized_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
