#include "standin/runtime/settings.h"

#include <cstdlib>
#include <string>

#include "standin/runtime/event_log.h"

namespace standin {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int digit_value(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

std::optional<std::int32_t> parse_code(std::string_view text)
{
    bool negative = false;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
        if (text.size() > 8)
            return std::nullopt;
    } else if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = digit_value(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xffffffffLL)
            return std::nullopt;
    }
    if (base == 16)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::string_view> setting_text(const char *name)
{
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string_view(value);
}

std::optional<std::int32_t> setting_code(const char *name, std::string_view source)
{
    const auto text = setting_text(name);
    if (!text)
        return std::nullopt;
    const auto code = parse_code(trimmed(*text));
    if (!code)
        log_event(source, "setting", {{"name", name}, {"value", *text}, {"result", "invalid"}});
    return code;
}

bool setting_lists_method(const char *name, std::string_view type, std::string_view method)
{
    auto list = setting_text(name);
    if (!list)
        return false;
    std::string_view rest = *list;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view entry = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto separator = entry.find("::");
        if (separator == std::string_view::npos || entry.substr(0, separator) != type)
            continue;
        const std::string_view listed = entry.substr(separator + 2);
        if (listed == "*" || listed == method)
            return true;
    }
    return false;
}

std::string method_key(std::string_view type, std::string_view method)
{
    std::string key(type);
    key.append("::").append(method);
    return key;
}

}  // namespace standin
