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
