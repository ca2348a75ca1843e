// The runtime's handle table: every .NET object the stand-ins hand out, by handle.
//
// Handles start at 1, grow by one and are never reused, so a released handle stays recognisable:
// releasing it again is a double free, releasing 0 or a handle above the last one given out is an
// unknown free. Both are defects, logged at once and counted in the exit line.
#pragma once

#include "standin/runtime/standin_runtime.h"

namespace standin {

// The table's operations, in the form handed to assemblies.
const StandinRuntimeServices &runtime_services();

}  // namespace standin
