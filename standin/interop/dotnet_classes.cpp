#include "standin/interop/dotnet_classes.h"

namespace standin {

std::span<const DotnetClass *const> dotnet_classes()
{
    static const DotnetClass *const classes[] = {
        &exchange_host_class,
        &object_host_class,
    };
    return classes;
}

}  // namespace standin
