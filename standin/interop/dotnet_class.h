// The method registry of the assembly: each .NET class is a table of (method name, entry), and
// every entry goes through MethodEntry, which applies KALVERO_STANDIN_THROW and keeps C++
// exceptions from crossing into the caller.
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "host/interop_contract.h"

namespace standin {

// A text usable as a template argument, so that each entry knows its .NET names.
template <std::size_t N>
struct DotnetName {
    char text[N];
    constexpr DotnetName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

struct DotnetMethod {
    std::string_view name;
    void *entry;
};

struct DotnetClass {
    std::string_view type_name;  // .NET full type name
    std::span<const DotnetMethod> methods;
};

// Every class of the assembly, in dotnet_classes.cpp.
std::span<const DotnetClass *const> dotnet_classes();

// True when KALVERO_STANDIN_THROW lists type::method; its .NET exception is then raised.
bool throw_if_requested(const char *type, const char *method);

// True when KALVERO_STANDIN_ANSWER lists type::method=VALUE: the method then answers VALUE and
// does nothing else, raising nothing (a failure code without an error, say). For
// type::method=after:VALUE, *after_work is set: the method does its work first (its out values
// written) and then answers VALUE in place of its own result (a failure code with a handle, say).
bool answer_if_requested(const char *type, const char *method, long long *value, bool *after_work);

// Raised when a method failed with a C++ exception (out of memory, as a rule).
void raise_internal_failure(const char *type, const char *method);

template <DotnetName Type, DotnetName Method, auto Impl>
struct MethodEntry;

template <DotnetName Type, DotnetName Method, typename R, typename... Args, R (*Impl)(Args...)>
struct MethodEntry<Type, Method, Impl> {
    // A failed or refused call answers with a zero result (null, 0, false) and the error pending.
    // Not noexcept, and the forced unwind with which CPython ends a daemon thread at exit (while
    // a callback runs Python code) passes on: both would turn it into std::terminate.
    static R KALVERO_CLR_CALL call(Args... args)
    {
        try {
            if constexpr (std::is_integral_v<R>) {
                long long answer;
                bool after_work;
                if (answer_if_requested(Type.text, Method.text, &answer, &after_work)) {
                    if (after_work)
                        Impl(args...);
                    return static_cast<R>(answer);
                }
            }
            if (!throw_if_requested(Type.text, Method.text))
                return Impl(args...);
        } catch (const abi::__forced_unwind &) {
            throw;
        } catch (...) {
            try {
                raise_internal_failure(Type.text, Method.text);
            } catch (...) {
                // No memory even for the exception's texts: the zero result has to say it.
            }
        }
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// One row of a class table: the .NET method name and its entry.
template <DotnetName Type, DotnetName Method, auto Impl>
DotnetMethod dotnet_method()
{
    return {Method.text, reinterpret_cast<void *>(&MethodEntry<Type, Method, Impl>::call)};
}

}  // namespace standin
