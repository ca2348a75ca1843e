/*
 * Collects the pointers returned by the group getters into one table and hands out its address.
 */
#include "interop/service_tables.hpp"

#include "interop/python_streams.hpp"

namespace kalvero {

const PyStaticCallbacks *get_py_static_callbacks() noexcept
{
    // Static, so the address returned below outlives the call; the getters run once, on the first
    // call.
    static const PyStaticCallbacks table = {
        .to_net_values = to_net_values_group(),
        .from_net_values = from_net_values_group(),
        .buffers = buffer_services_group(),
        .wrap_with_status = wrap_with_status_group(),
        .iterators = iterator_services_group(),
        .lists = list_services_group(),
        .list_items = list_item_services_group(),
        .sequences = sequence_services_group(),
        .python_streams = python_stream_services(),
    };
    return &table;
}

}  // namespace kalvero
