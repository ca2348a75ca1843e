// The delegates of Kalvero.Tamrix.Interop.ObjectHost: text form, hash, equality, .NET type and
// disposal of a wrapped object.
#pragma once

#include <string>

#include "host/clr_host.hpp"
#include "host/interop_contract.h"

namespace kalvero {

struct ObjectHost {
    ObjectHost_ToString ToStringOfObj = nullptr;
    ObjectHost_ToString ToStringOfStc = nullptr;
    ObjectHost_GetHash GetHashOfObj = nullptr;
    ObjectHost_GetHash GetHashOfStc = nullptr;
    ObjectHost_IsEquals IsEqualsOfObj = nullptr;
    ObjectHost_IsEquals IsEqualsOfStc = nullptr;
    ObjectHost_IsTypeOf IsTypeOf = nullptr;
    ObjectHost_GetTypeName GetTypeName = nullptr;
    ObjectHost_GetType GetObjType = nullptr;
    ObjectHost_GetType GetStcType = nullptr;
    ObjectHost_Dispose Dispose = nullptr;
    const char *assembly_name = nullptr; // borrowed from the ExchangeHost table
    bool failed = false;
    std::string message; // the binding error; empty while none
};

// The process's table, bound by the first get_object_host.
extern ObjectHost object_host_table;

// Binds the table at the first call, once for the life of the process, failed or not. Call it
// after bind_exchange_host, whose assembly name it takes.
ObjectHost &get_object_host() noexcept;

bool bind_object_host(ObjectHost &table, const ClrHost &host, const char *assembly_name) noexcept;

inline const std::string &object_host_error() noexcept { return object_host_table.message; }
inline bool object_host_failed() noexcept { return object_host_table.failed; }

// One call per delegate, straight through the bound pointer: start-up has checked the binding.
namespace object_call {

inline std::int32_t ToStringOfObj(clr_handle object, py_object *text) { return object_host_table.ToStringOfObj(object, text); }
inline std::int32_t ToStringOfStc(clr_handle object, py_object *text) { return object_host_table.ToStringOfStc(object, text); }
inline std::int32_t GetHashOfObj(clr_handle object) { return object_host_table.GetHashOfObj(object); }
inline std::int32_t GetHashOfStc(clr_handle object) { return object_host_table.GetHashOfStc(object); }
inline std::uint8_t IsEqualsOfObj(clr_handle object, const HandleArg *other) { return object_host_table.IsEqualsOfObj(object, other); }
inline std::uint8_t IsEqualsOfStc(clr_handle object, const HandleArg *other) { return object_host_table.IsEqualsOfStc(object, other); }
inline std::int32_t IsTypeOf(clr_handle object, clr_handle type) { return object_host_table.IsTypeOf(object, type); }
inline NativeU16String *GetTypeName(clr_handle object) { return object_host_table.GetTypeName(object); }
inline std::int32_t GetObjType(clr_handle object, clr_handle *type) { return object_host_table.GetObjType(object, type); }
inline std::int32_t GetStcType(clr_handle object, clr_handle *type) { return object_host_table.GetStcType(object, type); }
inline void Dispose(clr_handle object) { object_host_table.Dispose(object); }

} // namespace object_call

} // namespace kalvero
