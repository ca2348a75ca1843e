// The classes of the assembly, each defined in its own file and listed in dotnet_classes.cpp.
#pragma once

#include "standin/interop/dotnet_class.h"

namespace standin {

extern const DotnetClass exchange_host_class;
extern const DotnetClass object_host_class;

}  // namespace standin
