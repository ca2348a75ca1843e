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

/* The larger service tables; their layouts belong to the code that fills them. */
typedef struct PyStaticCallbacks PyStaticCallbacks;
typedef struct PyGenericCallbacks PyGenericCallbacks;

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

typedef struct PyStreamServices PyStreamServices;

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
