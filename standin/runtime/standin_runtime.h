/* The stand-in runtime libcoreclr.so: what the stand-in wrapper calls, what it offers the
 * stand-in assemblies it loads, and what an assembly must export to be loaded.
 *
 * The wrapper forwards its coreclr_wrap_* exports to the standin_runtime_* functions of the same
 * signatures. An assembly <name>.so exports standin_assembly_attach, called once right after the
 * runtime loaded it, and standin_assembly_resolve, asked for each delegate. */
#ifndef KALVERO_STANDIN_RUNTIME_H
#define KALVERO_STANDIN_RUNTIME_H

#include "host/interop_contract.h"

#ifdef __cplusplus
extern "C" {
#endif

/* .NET-style result codes (HRESULTs as int32) of the stand-ins. */
#define STANDIN_E_FAIL ((int32_t)0x80004005u)              /* the wrapper has no runtime loaded */
#define STANDIN_E_POINTER ((int32_t)0x80004003u)           /* a required argument is null */
#define STANDIN_E_INVALIDARG ((int32_t)0x80070057u)        /* a bad property count or name */
#define STANDIN_E_INVALID_OPERATION ((int32_t)0x80131509u) /* no domain, or a domain already up */
#define STANDIN_E_FILE_NOT_FOUND ((int32_t)0x80070002u)    /* no <assembly>.so in APP_PATHS */
#define STANDIN_E_BAD_IMAGE ((int32_t)0x8007000Bu)         /* the file is not a loadable assembly */
#define STANDIN_E_TYPE_LOAD ((int32_t)0x80131522u)         /* the assembly has no such type */
#define STANDIN_E_MISSING_METHOD ((int32_t)0x80131513u)    /* the type has no such method; the
                                                              default of KALVERO_STANDIN_HIDE_RC */

/* Exports of libcoreclr.so behind the wrapper's coreclr_wrap_initialize, _create_delegate,
 * _shutdown and _is_domain_initialized. */
typedef int32_t (*standin_runtime_initialize_fn)(const char *exe_path, const char *domain_name,
                                                  int32_t property_count, const char **property_names,
                                                  const char **property_values);
typedef int32_t (*standin_runtime_create_delegate_fn)(const char *assembly, const char *type,
                                                       const char *method, void **delegate);
typedef int32_t (*standin_runtime_shutdown_fn)(void);
typedef int32_t (*standin_runtime_is_domain_initialized_fn)(void);

/* What releasing a handle found. */
typedef enum StandinFreeResult {
    STANDIN_FREE_OK = 0,
    STANDIN_FREE_DOUBLE = 1,  /* the handle was live once and was already released */
    STANDIN_FREE_UNKNOWN = 2  /* 0, or a handle never given out */
} StandinFreeResult;

/* The name of a result in the log: ok, double_free or unknown_free. */
static inline const char *standin_free_result_name(StandinFreeResult result)
{
    return result == STANDIN_FREE_OK ? "ok" : result == STANDIN_FREE_DOUBLE ? "double_free" : "unknown_free";
}

/* Exported by libcoreclr.so as standin_free_handle: releases a handle, logging a defect when it
 * is not live. */
typedef void (*standin_free_handle_fn)(clr_handle handle);

/* A live entry of the handle table: a .NET object as the stand-ins model it. */
typedef struct StandinObject {
    const char *type_name;   /* .NET full type name, owned by the table */
    clr_type_id type_id;
    int32_t disposed;        /* set by ObjectHost Dispose */
    void *payload;           /* the creating assembly's, released with release_payload */
    void (*release_payload)(void *payload);
} StandinObject;

/* Handed to every assembly by standin_assembly_attach; lives for the process. */
typedef struct StandinRuntimeServices {
    /* A new live handle for an object, or 0 when the table is full (release_payload is then
     * called at once). handed_out: the handle goes to the module, which must release it; one
     * still live at exit counts as leaked. */
    clr_handle (*new_object)(const char *type_name, clr_type_id type_id, void *payload,
                             void (*release_payload)(void *payload), int32_t handed_out);
    /* The live object of a handle, or null. Valid until the handle is released. */
    StandinObject *(*find_object)(clr_handle handle);
    /* Releases a handle. via names the caller in the defect line of a bad release. */
    StandinFreeResult (*free_object)(clr_handle handle, const char *via);
    uint32_t (*live_objects)(void);
} StandinRuntimeServices;

typedef void (*standin_assembly_attach_fn)(const StandinRuntimeServices *services);
/* 0 with *entry set, STANDIN_E_TYPE_LOAD or STANDIN_E_MISSING_METHOD. */
typedef int32_t (*standin_assembly_resolve_fn)(const char *type, const char *method, void **entry);

#ifdef __cplusplus
}
#endif

#endif
