// Binding a table of delegates: each named static .NET method of one class becomes a native
// function pointer in its field, in the table's binding order, until the first that cannot.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/clr_host.hpp"

namespace kalvero {

// "While initializing the host for the '<type> (Assembly=<assembly>)' type, an error occurred -
// Method '<method>' not found (error=<code>)".
std::string format_binding_error(const char *assembly, const char *type, const char *method, std::int32_t code);

template <class Table>
struct DelegateBinding {
    const char *method;
    void (*store)(Table &table, void *address);
};

template <class Member>
struct DelegateField;
template <class Table, class Function>
struct DelegateField<Function Table::*> {
    using table = Table;
    using function = Function;
};

// The store of one field: store_delegate<&Table::Field>.
template <auto Field>
void store_delegate(typename DelegateField<decltype(Field)>::table &table, void *address)
{
    table.*Field = reinterpret_cast<typename DelegateField<decltype(Field)>::function>(address);
}

// True when every method was bound. Otherwise message names the first refused one, and the
// fields from it on keep what they held.
template <class Table>
bool bind_delegates(const ClrHost &host, const char *assembly, const char *type,
                    std::span<const DelegateBinding<Table>> bindings, Table &table, std::string &message)
{
    for (const DelegateBinding<Table> &binding : bindings) {
        void *address = nullptr;
        const std::int32_t result = host.create_delegate(assembly, type, binding.method, &address);
        if (result != 0) {
            message = format_binding_error(assembly, type, binding.method, result);
            return false;
        }
        binding.store(table, address);
    }
    return true;
}

} // namespace kalvero
