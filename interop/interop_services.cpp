#include "interop/interop_services.hpp"

namespace kalvero {

int start_interop_services(const char *) noexcept
{
    // Placeholder until the host lands: the .NET side is not started yet.
    return 0;
}

}  // namespace kalvero
