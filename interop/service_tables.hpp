// The service tables handed to .NET at start-up (PyStaticCallbacks): one constant group per
// family of services, and the header that points at them.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"

namespace kalvero {

const PyToNetValues *to_net_values_group() noexcept;
const PyFromNetValues *from_net_values_group() noexcept;
const PyBufferServices *buffer_services_group() noexcept;
const PyWrapWithStatus *wrap_with_status_group() noexcept;
const PyIteratorServices *iterator_services_group() noexcept;
const PyListServices *list_services_group() noexcept;
const PyListItemServices *list_item_services_group() noexcept;
const PySequenceServices *sequence_services_group() noexcept;

// The header registered with SetPyStaticCallbacks.
const PyStaticCallbacks *get_py_static_callbacks() noexcept;

}  // namespace kalvero
