// Kalvero.Tamrix.Generic.KaApiArray_CBE911FC, the typed class of .NET string arrays: the module
// asks it only whether an object is such an array.
#include <string_view>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_objects.h"

namespace standin {
namespace {

constexpr DotnetName kType = "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC";

int32_t is_assignable(clr_handle object)
{
    if (object == 0)
        return 0;
    const StandinObject *source = live_object_or_raise(object);
    return source != nullptr && std::string_view(source->type_name) == "System.String[]" ? 1 : 0;
}

const DotnetMethod methods[] = {
    dotnet_method<kType, "btp_IsAssignable", is_assignable>(),
};

}  // namespace

const DotnetClass generic_string_array_class = {kType.text, methods};

}  // namespace standin
