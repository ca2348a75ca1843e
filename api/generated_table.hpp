// The delegate tables of the generated .NET wrapper classes, and the readiness of the Python types
// built on them. Nothing is bound at import: a table is bound once, at the first use of its type,
// and its outcome, bound or failed, holds for the life of the process.
#pragma once

#include <Python.h>

#include <cstddef>
#include <new>
#include <span>
#include <string>

#include "host/clr_host.hpp"
#include "host/delegate_binding.hpp"

namespace kalvero {

// What every generated table starts with; the class's delegates follow in its binding order, each
// called straight through its field once the type was found ready.
struct GeneratedTableHead {
    const char *assembly_name = nullptr;  // the ExchangeHost table's; borrowed
    bool failed = false;
    std::string message;                  // the binding error; empty while none
};

// Computed once per type; final for the life of the process.
struct GeneratedReadiness {
    bool failed = false;
    bool base_failed = false;  // the failure lies in the base class's readiness
    std::string message;
};

// Signature of the base classes' `X_copy_failure`.
using CopyFailure = bool (*)(std::string &text) noexcept;

// The interop assembly's name as the ExchangeHost table holds it.
const char *generated_assembly_name() noexcept;

// Binds `net_class`'s methods into `table` in order, up to the first that cannot be bound. Never
// raises and never fails its caller; the result is only there to initialise a once-only flag:
//     static const bool bound = bind_generated_table(table, net_class, bindings);
template <class Table, std::size_t N>
bool bind_generated_table(Table &table, const char *net_class, const DelegateBinding<Table> (&bindings)[N]) noexcept
{
    table.assembly_name = generated_assembly_name();
    try {
        table.failed = !bind_delegates<Table>(get_clr_host(), table.assembly_name, net_class,
                                              std::span<const DelegateBinding<Table>>(bindings), table, table.message);
    } catch (const std::bad_alloc &) {
        table.failed = true;  // only the message can run out of memory
    }
    return true;
}

// A type made of its own table alone.
GeneratedReadiness own_readiness(const GeneratedTableHead &table) noexcept;
// A derived class: its own table first, then its base class's readiness.
GeneratedReadiness derived_readiness(const GeneratedTableHead &table, CopyFailure base_copy_failure) noexcept;

// True, with the message copied into `text`, when `readiness` failed; false, `text` untouched.
bool copy_failure(const GeneratedReadiness &readiness, std::string &text) noexcept;

// Raises TypeError with the message, and when the base failed the chained TypeError after it.
// Always true.
bool raise_readiness_error(const GeneratedReadiness &readiness) noexcept;

// The raising check: false when the type may be used, else true with the error pending.
inline bool raise_if_not_ready(const GeneratedReadiness &readiness) noexcept
{
    return readiness.failed && raise_readiness_error(readiness);
}

}  // namespace kalvero
