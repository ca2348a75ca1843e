// The one way the module calls .NET. The .NET side reports its exceptions by raising them through
// the exception callback, so after every delegate call a pending Python error is a failure,
// whatever the delegate answered. Calling through clr_call makes that test impossible to forget.
//
// Not noexcept on purpose: the thread of a .NET call may run Python code through the services,
// and CPython ends a daemon thread at exit by a forced unwind that must pass through this frame.
#pragma once

#include <Python.h>

#include <type_traits>
#include <utility>

namespace kalvero {

// A delegate's answer and whether the call left a Python error pending.
template <class Result>
struct ClrOutcome {
    Result value;
    bool failed;
};

template <>
struct ClrOutcome<void> {
    bool failed;
};

[[nodiscard]] inline bool clr_error_pending() noexcept
{
    return PyErr_Occurred() != nullptr;
}

template <class Delegate, class... Args>
[[nodiscard]] inline auto clr_call(Delegate delegate, Args &&...args)
{
    using Result = std::invoke_result_t<Delegate, Args...>;
    if constexpr (std::is_void_v<Result>) {
        delegate(std::forward<Args>(args)...);
        return ClrOutcome<void>{clr_error_pending()};
    } else {
        Result value = delegate(std::forward<Args>(args)...);
        return ClrOutcome<Result>{value, clr_error_pending()};
    }
}

}  // namespace kalvero
