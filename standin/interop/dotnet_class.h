// The method registry of the assembly: each .NET class is a table of (method name, entry), and
// every entry goes through MethodEntry, which applies KALVERO_STANDIN_RETURN, _ANSWER and _THROW
// and keeps C++ exceptions from crossing into the caller.
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// What the settings ask of one method, as read at `generation` of the settings.
struct MethodSettings {
    std::uint64_t generation = 0;  // 0: not read yet
    bool returns = false;          // KALVERO_STANDIN_RETURN lists it
    bool throws = false;           // KALVERO_STANDIN_THROW lists it
    bool answers = false;          // KALVERO_STANDIN_ANSWER gives it `answer`
    bool answers_after_work = false;  // ... as `after:VALUE`: the work is done first
    long long answer = 0;
};

// `settings` brought up to date with the environment; read again only when that changed.
const MethodSettings &current_settings(MethodSettings &settings, const char *type, const char *method);

// Raises the .NET exception that KALVERO_STANDIN_THROW asks for (logged).
void throw_as_requested(const char *type, const char *method);

// Logs the answer that KALVERO_STANDIN_ANSWER gives.
void log_requested_answer(const char *type, const char *method, const MethodSettings &asked);

// Raised when a method failed with a C++ exception (out of memory, as a rule).
void raise_internal_failure(const char *type, const char *method);

template <DotnetName Type, DotnetName Method, auto Impl>
struct MethodEntry;

template <DotnetName Type, DotnetName Method, typename R, typename... Args, R (*Impl)(Args...)>
struct MethodEntry<Type, Method, Impl> {
    // A failed or refused call answers with a zero result (null, 0, false) and the error pending;
    // a call that the settings make return at once answers it without an error. KALVERO_STANDIN_ANSWER
    // answers VALUE and does nothing else, or with after:VALUE does the work first (its out values
    // written) and then answers VALUE in place of its own result. Not noexcept, and the forced
    // unwind with which CPython ends a daemon thread at exit (while a callback runs Python code)
    // passes on: both would turn it into std::terminate.
    static R KALVERO_CLR_CALL call(Args... args)
    {
        try {
            const MethodSettings &asked = current_settings(settings, Type.text, Method.text);
            if (asked.returns) {
                if constexpr (!std::is_void_v<R>)
                    return R{};
                else
                    return;
            }
            if constexpr (std::is_integral_v<R>) {
                if (asked.answers) {
                    log_requested_answer(Type.text, Method.text, asked);
                    if (asked.answers_after_work)
                        Impl(args...);
                    return static_cast<R>(asked.answer);
                }
            }
            if (!asked.throws)
                return Impl(args...);
            throw_as_requested(Type.text, Method.text);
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

    static inline MethodSettings settings;
};

// One row of a class table: the .NET method name and its entry.
template <DotnetName Type, DotnetName Method, auto Impl>
DotnetMethod dotnet_method()
{
    return {Method.text, reinterpret_cast<void *>(&MethodEntry<Type, Method, Impl>::call)};
}

}  // namespace standin
