// Start of the .NET side for the import: the host, ExchangeHost, the registrations of the module's
// callbacks and service tables, InitServices and ObjectHost.
#pragma once

namespace kalvero {

// 0, or -1 with TypeError pending.
int start_interop_services(const char *assembly);

}  // namespace kalvero
