#include "standin/interop/library_accessors.h"

#include <cstdio>

#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

std::string number_text(double number, const char *format)
{
    char text[40];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

bool accept_number(const PropertyDescription &property, double value)
{
    if (!property.checked)
        return true;
    const bool outside = std::isnan(value) || value < property.min || value > property.max ||
                         (property.exclusive && (value == property.min || value == property.max));
    if (!outside)
        return true;
    const char *bound_suffix = property.exclusive ? " (exclusive)" : "";
    const bool is_float = property.kind == ValueKind::Single;
    raise_dotnet_exception("System.ArgumentOutOfRangeException",
                           std::string(property.net_name) + " must be between " + number_text(property.min, "%.17g") +
                               bound_suffix + " and " + number_text(property.max, "%.17g") + bound_suffix + ", not " +
                               number_text(value, is_float ? "%.9g" : "%.17g") + ". (Parameter 'value')");
    return false;
}

void raise_malformed_view()
{
    raise_dotnet_exception("System.ArgumentException", "The string view is malformed.");
}

}  // namespace standin
