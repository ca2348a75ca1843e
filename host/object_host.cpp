#include "host/object_host.hpp"

#include "host/delegate_binding.hpp"
#include "host/exchange_host.hpp"
#include "host/host_names.hpp"
#include "host/process_teardown.hpp"

namespace kalvero {
namespace {

constexpr DelegateBinding<ObjectHost> object_host_bindings[] = {
    {"ToStringOfObj", store_delegate<&ObjectHost::ToStringOfObj>},
    {"ToStringOfStc", store_delegate<&ObjectHost::ToStringOfStc>},
    {"GetHashOfObj", store_delegate<&ObjectHost::GetHashOfObj>},
    {"GetHashOfStc", store_delegate<&ObjectHost::GetHashOfStc>},
    {"IsEqualsOfObj", store_delegate<&ObjectHost::IsEqualsOfObj>},
    {"IsEqualsOfStc", store_delegate<&ObjectHost::IsEqualsOfStc>},
    {"IsTypeOf", store_delegate<&ObjectHost::IsTypeOf>},
    {"GetTypeName", store_delegate<&ObjectHost::GetTypeName>},
    {"GetObjType", store_delegate<&ObjectHost::GetObjType>},
    {"GetStcType", store_delegate<&ObjectHost::GetStcType>},
    {"Dispose", store_delegate<&ObjectHost::Dispose>},
};

} // namespace

constinit ObjectHost object_host_table{};

bool bind_object_host(ObjectHost &table, const ClrHost &host, const char *assembly_name) noexcept
{
    table.message.clear();
    table.assembly_name = assembly_name;
    try {
        table.failed = !bind_delegates<ObjectHost>(host, assembly_name, object_host_type_name, object_host_bindings,
                                                   table, table.message);
    } catch (const std::bad_alloc &) {
        table.failed = true;
    }
    return !table.failed;
}

ObjectHost &get_object_host() noexcept
{
    // The teardown is registered by the build, after the host's and the ExchangeHost's.
    static const ProcessTeardown teardown = [] {
        bind_object_host(object_host_table, get_clr_host(), exchange_host_assembly());
        return ProcessTeardown{[]() noexcept { std::string().swap(object_host_table.message); }};
    }();
    return object_host_table;
}

} // namespace kalvero
