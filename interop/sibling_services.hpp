// The capsule entries of the sibling modules, copied at import and kept for the process.
#pragma once

#include "interop/sibling_contract.h"

namespace kalvero {

struct SiblingServices {
    CastResultBuilder cast_result_builder;  // kalvero.tidwel
    ColorConverter color_converter;         // kalvero.lumbra
    ColorMaker color_maker;
    void *object_entry_1;                   // kalvero.ostrix; kept, never called
    ObjectConverter object_converter;
    EnumWrapper enum_wrapper;
    TypeWrapper type_wrapper;
    void *type_entry_2;                     // kept, never called
};

extern SiblingServices sibling_services;

}  // namespace kalvero
