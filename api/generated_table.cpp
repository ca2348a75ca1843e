#include "api/generated_table.hpp"

#include "host/exchange_host.hpp"
#include "host/host_names.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

// The copy can only fail for memory; the record then keeps its flags with an empty text.
void copy_message(const std::string &from, std::string &to) noexcept
{
    try {
        to = from;
    } catch (const std::bad_alloc &) {
        to.clear();
    }
}

}  // namespace

const char *generated_assembly_name() noexcept
{
    // The import binds ExchangeHost before any type can be used; a copy of these tables linked
    // elsewhere may not have, and must not hand .NET a null name.
    const char *name = exchange_host_assembly();
    return name != nullptr ? name : interop_assembly_name;
}

GeneratedReadiness own_readiness(const GeneratedTableHead &table) noexcept
{
    GeneratedReadiness readiness;
    if (table.failed) {
        readiness.failed = true;
        copy_message(table.message, readiness.message);
    }
    return readiness;
}

GeneratedReadiness derived_readiness(const GeneratedTableHead &table, CopyFailure base_copy_failure) noexcept
{
    if (table.failed)
        return own_readiness(table);
    GeneratedReadiness readiness;
    if (base_copy_failure(readiness.message)) {
        readiness.failed = true;
        readiness.base_failed = true;
    }
    return readiness;
}

bool copy_failure(const GeneratedReadiness &readiness, std::string &text) noexcept
{
    if (!readiness.failed)
        return false;
    copy_message(readiness.message, text);
    return true;
}

bool raise_readiness_error(const GeneratedReadiness &readiness) noexcept
{
    PyErr_SetString(PyExc_TypeError, readiness.message.c_str());
    if (readiness.base_failed)
        raise_chained(PyExc_TypeError, "one or more refereced type is not initialized");
    return true;
}

}  // namespace kalvero
