// A type's method table: its own methods in table order, then the members every interop type ends
// with (get_type and the cast methods), joined at compile time into one static array.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>

#include "interop/interop_casts.hpp"

namespace kalvero {

// `own` has no sentinel row; the tail's ends the joined table.
template <std::size_t Own, std::size_t Tail>
constexpr std::array<PyMethodDef, Own + Tail> join_method_tables(const PyMethodDef (&own)[Own],
                                                                  const PyMethodDef (&tail)[Tail]) noexcept
{
    std::array<PyMethodDef, Own + Tail> joined{};
    std::size_t at = 0;
    for (const PyMethodDef &method : own)
        joined[at++] = method;
    for (const PyMethodDef &method : tail)
        joined[at++] = method;
    return joined;
}

// tp_methods takes .data() of the result, a static of the type's file.
template <class Casts, std::size_t Own>
constexpr auto methods_before_wrapper_methods(const PyMethodDef (&own)[Own]) noexcept
{
    return join_method_tables(own, wrapper_methods<Casts>);
}

}  // namespace kalvero
