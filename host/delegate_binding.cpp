#include "host/delegate_binding.hpp"

namespace kalvero {

std::string format_binding_error(const char *assembly, const char *type, const char *method, std::int32_t code)
{
    const auto text = [](const char *value) { return value != nullptr ? value : ""; };
    std::string message = "While initializing the host for the '";
    message += text(type);
    message += " (Assembly=";
    message += text(assembly);
    message += ")' type, an error occurred - Method '";
    message += text(method);
    message += "' not found (error=";
    message += std::to_string(code);
    message += ')';
    return message;
}

} // namespace kalvero
