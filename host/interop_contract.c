/* Compiles the boundary header as C, the language the stand-ins of the .NET side may use. */
#include "host/interop_contract.h"
