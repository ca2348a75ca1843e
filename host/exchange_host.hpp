// The delegates of Kalvero.Tamrix.Interop.ExchangeHost: the module's callbacks and service tables
// go to .NET through them, and every wrapper releases its handle through FreeInstance.
#pragma once

#include <string>

#include "host/clr_host.hpp"
#include "host/interop_contract.h"

namespace kalvero {

struct ExchangeHost {
    ExchangeHost_GetTypeName GetTypeName = nullptr;
    ExchangeHost_SetExceptionCallback SetExceptionCallback = nullptr;
    ExchangeHost_SetCatchAndClearErrorCallback SetCatchAndClearErrorCallback = nullptr;
    ExchangeHost_SetU16StrBuilderCallback SetU16StrBuilderCallback = nullptr;
    ExchangeHost_SetPyStrBuilderCallback SetPyStrBuilderCallback = nullptr;
    ExchangeHost_SetPyUnraisableStrBuilderCallback SetPyUnraisableStrBuilderCallback = nullptr;
    ExchangeHost_SetPyBytesBuilderCallback SetPyBytesBuilderCallback = nullptr;
    ExchangeHost_SetPyObjApiCallbacks SetPyObjApiCallbacks = nullptr;
    ExchangeHost_SetPyStaticCallbacks SetPyStaticCallbacks = nullptr;
    ExchangeHost_SetPyGenericCallbacks SetPyGenericCallbacks = nullptr;
    ExchangeHost_FreePendingArgs FreePendingArgs = nullptr;
    ExchangeHost_FreeInstance FreeInstance = nullptr;
    // The same .NET method, bound a second time: releases the handles of value wrappers.
    ExchangeHost_FreeInstance FreeInstanceOfStc = nullptr;
    ExchangeHost_InitServices InitServices = nullptr;
    ExchangeHost_BoxStcTarget BoxStcTarget = nullptr;
    const char *assembly_name = nullptr; // borrowed; lives for the whole process
    std::string message;                 // the binding error; empty while none
};

// The process's table. Bound during the import and only read afterwards, so the call operations
// below read it without a guard.
extern ExchangeHost exchange_host_table;

// The process's table; the first call registers its teardown.
ExchangeHost &get_exchange_host() noexcept;

// Binds all fifteen methods again, from the first; false with exchange_host_error() set.
bool bind_exchange_host(const char *assembly_name) noexcept;
bool bind_exchange_host(ExchangeHost &table, const ClrHost &host, const char *assembly_name) noexcept;

inline const std::string &exchange_host_error() noexcept { return exchange_host_table.message; }
inline const char *exchange_host_assembly() noexcept { return exchange_host_table.assembly_name; }

// One call per delegate, straight through the bound pointer: binding has succeeded before any runs.
namespace exchange_call {

inline NativeU16String *GetTypeName(clr_handle object) { return exchange_host_table.GetTypeName(object); }
inline void SetExceptionCallback(RaiseProxyErrorCallback callback)
{
    exchange_host_table.SetExceptionCallback(callback);
}
inline void SetCatchAndClearErrorCallback(CatchAndClearErrorCallback callback)
{
    exchange_host_table.SetCatchAndClearErrorCallback(callback);
}
inline void SetU16StrBuilderCallback(U16StrBuilderCallback callback)
{
    exchange_host_table.SetU16StrBuilderCallback(callback);
}
inline void SetPyStrBuilderCallback(PyStrBuilderCallback callback) { exchange_host_table.SetPyStrBuilderCallback(callback); }
inline void SetPyUnraisableStrBuilderCallback(PyStrBuilderCallback callback)
{
    exchange_host_table.SetPyUnraisableStrBuilderCallback(callback);
}
inline void SetPyBytesBuilderCallback(PyBytesBuilderCallback callback)
{
    exchange_host_table.SetPyBytesBuilderCallback(callback);
}
inline void SetPyObjApiCallbacks(const PyObjApiCallbacks *table) { exchange_host_table.SetPyObjApiCallbacks(table); }
inline void SetPyStaticCallbacks(const PyStaticCallbacks *table) { exchange_host_table.SetPyStaticCallbacks(table); }
inline void SetPyGenericCallbacks(const PyGenericCallbacks *table) { exchange_host_table.SetPyGenericCallbacks(table); }
inline void FreePendingArgs() { exchange_host_table.FreePendingArgs(); }
inline void FreeInstance(clr_handle handle) { exchange_host_table.FreeInstance(handle); }
inline void FreeInstanceOfStc(clr_handle handle) { exchange_host_table.FreeInstanceOfStc(handle); }
inline void InitServices() { exchange_host_table.InitServices(); }
inline void BoxStcTarget() { exchange_host_table.BoxStcTarget(); }

} // namespace exchange_call

} // namespace kalvero
