// Kalvero.Tamrix.Generic.KaApiArray_CBE911FC, the typed class of .NET string arrays: the module
// asks it only whether an object is such an array.
#include <memory>
#include <string_view>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/interop/string_arrays.h"

namespace standin {
namespace {

constexpr DotnetName kType = "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC";
constexpr const char kStringArrayType[] = "System.String[]";

class StringArrayValue final : public DotnetValue {
public:
    explicit StringArrayValue(std::vector<std::optional<StoredString>> elements) : elements_(std::move(elements)) {}
    const std::vector<std::optional<StoredString>> &elements() const { return elements_; }

private:
    std::vector<std::optional<StoredString>> elements_;
};

int32_t is_assignable(clr_handle object)
{
    if (object == 0)
        return 0;
    const StandinObject *source = live_object_or_raise(object);
    return source != nullptr && std::string_view(source->type_name) == kStringArrayType ? 1 : 0;
}

const DotnetMethod methods[] = {
    dotnet_method<kType, "btp_IsAssignable", is_assignable>(),
};

}  // namespace

const DotnetClass generic_string_array_class = {kType.text, methods};

bool string_array_elements(clr_handle handle, std::vector<std::optional<StoredString>> *elements)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return false;
    const auto *array = dynamic_cast<const StringArrayValue *>(value_of(*object));
    if (array == nullptr) {
        raise_dotnet_exception("System.NotSupportedException", ".NET string arrays are not supported yet.");
        return false;
    }
    *elements = array->elements();
    return true;
}

}  // namespace standin

// A new System.String[] of `count` UTF-8 elements (null: a null element), owned by the caller;
// 0 on failure.
extern "C" __attribute__((visibility("default"))) clr_handle standin_control_new_string_array(
    const char *const *elements, int32_t count)
{
    using namespace standin;
    if (count < 0 || (elements == nullptr && count > 0))
        return 0;
    try {
        std::vector<std::optional<StoredString>> made;
        for (int32_t i = 0; i < count; ++i)
            made.push_back(elements[i] != nullptr ? std::optional(stored_string_from_utf8(elements[i])) : std::nullopt);
        return new_dotnet_object(kStringArrayType, 1000, std::make_unique<StringArrayValue>(std::move(made)), true);
    } catch (...) {
        return 0;
    }
}
