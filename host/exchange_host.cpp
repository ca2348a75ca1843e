#include "host/exchange_host.hpp"

#include "host/delegate_binding.hpp"
#include "host/host_names.hpp"
#include "host/process_teardown.hpp"

namespace kalvero {
namespace {

// The field order except that the unraisable string builder comes before the plain one: the
// .NET side has always been bound in this order, and a binding error names the first missing.
constexpr DelegateBinding<ExchangeHost> exchange_host_bindings[] = {
    {"GetTypeName", store_delegate<&ExchangeHost::GetTypeName>},
    {"SetExceptionCallback", store_delegate<&ExchangeHost::SetExceptionCallback>},
    {"SetCatchAndClearErrorCallback", store_delegate<&ExchangeHost::SetCatchAndClearErrorCallback>},
    {"SetU16StrBuilderCallback", store_delegate<&ExchangeHost::SetU16StrBuilderCallback>},
    {"SetPyUnraisableStrBuilderCallback", store_delegate<&ExchangeHost::SetPyUnraisableStrBuilderCallback>},
    {"SetPyStrBuilderCallback", store_delegate<&ExchangeHost::SetPyStrBuilderCallback>},
    {"SetPyBytesBuilderCallback", store_delegate<&ExchangeHost::SetPyBytesBuilderCallback>},
    {"SetPyObjApiCallbacks", store_delegate<&ExchangeHost::SetPyObjApiCallbacks>},
    {"SetPyStaticCallbacks", store_delegate<&ExchangeHost::SetPyStaticCallbacks>},
    {"SetPyGenericCallbacks", store_delegate<&ExchangeHost::SetPyGenericCallbacks>},
    {"FreePendingArgs", store_delegate<&ExchangeHost::FreePendingArgs>},
    {"FreeInstance", store_delegate<&ExchangeHost::FreeInstance>},
    {"FreeInstance", store_delegate<&ExchangeHost::FreeInstanceOfStc>},
    {"InitServices", store_delegate<&ExchangeHost::InitServices>},
    {"BoxStcTarget", store_delegate<&ExchangeHost::BoxStcTarget>},
};

} // namespace

constinit ExchangeHost exchange_host_table{};

ExchangeHost &get_exchange_host() noexcept
{
    static const ProcessTeardown teardown{[]() noexcept { std::string().swap(exchange_host_table.message); }};
    return exchange_host_table;
}

bool bind_exchange_host(ExchangeHost &table, const ClrHost &host, const char *assembly_name) noexcept
{
    table.assembly_name = assembly_name;
    try {
        return bind_delegates<ExchangeHost>(host, assembly_name, exchange_host_type_name, exchange_host_bindings,
                                            table, table.message);
    } catch (const std::bad_alloc &) {
        // Only the message can run out of memory; the binding has failed all the same.
        return false;
    }
}

bool bind_exchange_host(const char *assembly_name) noexcept
{
    // The host first, so that its teardown stays registered before the table's.
    const ClrHost &host = get_clr_host();
    return bind_exchange_host(get_exchange_host(), host, assembly_name);
}

} // namespace kalvero
