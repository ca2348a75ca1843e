// What the stand-in KaApi classes share: their cast methods (btp_*), which decide by the .NET type
// name that the handle table records for an object (the rule is in standin/README.md), and the
// answer of the methods that the stand-in does not model yet.
#pragma once

#include <string_view>
#include <type_traits>

#include "host/interop_contract.h"
#include "standin/interop/dotnet_class.h"

namespace standin {

// Whether an object of the .NET type type_name is assignable to the KaApi class (full name).
bool kaapi_assignable(std::string_view kaapi_class, std::string_view type_name);

int32_t kaapi_is_assignable(std::string_view kaapi_class, const HandleArg *object);
int32_t kaapi_type_of(std::string_view kaapi_class, clr_handle *type);
// btp_CastTo (throwing: not assignable raises System.InvalidCastException) and btp_CastAs.
int32_t kaapi_cast(std::string_view kaapi_class, std::string_view method, const HandleArg *object,
                   clr_handle *result, bool throwing);
int32_t kaapi_reinterpret(std::string_view kaapi_class, clr_handle object, clr_handle *result);

template <DotnetName Class>
int32_t btp_IsAssignable(const HandleArg *object)
{
    return kaapi_is_assignable(Class.text, object);
}

template <DotnetName Class>
int32_t btp_TypeOf(clr_handle *type)
{
    return kaapi_type_of(Class.text, type);
}

template <DotnetName Class>
int32_t btp_CastTo(const HandleArg *object, clr_handle *result)
{
    return kaapi_cast(Class.text, "btp_CastTo", object, result, true);
}

template <DotnetName Class>
int32_t btp_CastAs(const HandleArg *object, clr_handle *result)
{
    return kaapi_cast(Class.text, "btp_CastAs", object, result, false);
}

template <DotnetName Class>
int32_t btp_ReInterpretObj(clr_handle object, clr_handle *result)
{
    return kaapi_reinterpret(Class.text, object, result);
}

// Raises System.NotImplementedException.
void raise_not_implemented();

// A method of the contract that the stand-in does not model yet, by its function-pointer type: it
// raises System.NotImplementedException and answers the value that its callers read as a failure
// (-1 for a number, 0 for a flag, null for a pointer or handle).
template <class Shape>
struct NotImplemented;

template <class R, class... Args>
struct NotImplemented<R(KALVERO_CLR_CALL *)(Args...)> {
    static R call(Args...)
    {
        raise_not_implemented();
        if constexpr (std::is_same_v<R, int32_t> || std::is_same_v<R, int64_t>)
            return -1;
        else if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

}  // namespace standin
