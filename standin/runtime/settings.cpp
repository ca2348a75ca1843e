#include "standin/runtime/settings.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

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

constexpr std::string_view kPrefix = "KALVERO_STANDIN_";

// The environment as last read: its array of entries, and a copy of each setting's entry. Entries
// are replaced, never written in place, so an unchanged array with unchanged settings' texts is an
// unchanged environment for the stand-ins (a text is compared too, as a freed entry's address may
// come back with another text).
class EnvironmentSnapshot {
public:
    std::uint64_t refresh()
    {
        if (!current())
            read();
        return generation_;
    }

    std::optional<std::string_view> value(std::string_view name) const
    {
        for (const auto &[index, entry] : settings_) {
            const std::string_view text = entry;
            if (text.size() > name.size() && text[name.size()] == '=' && text.substr(0, name.size()) == name) {
                const std::string_view value = text.substr(name.size() + 1);
                return value.empty() ? std::nullopt : std::optional<std::string_view>(value);
            }
        }
        return std::nullopt;
    }

private:
    bool current() const
    {
        if (generation_ == 0 || environ != base_)
            return false;
        if (base_ == nullptr)
            return true;
        // Up to the null that ended the array: one more or one less entry differs there.
        if (std::memcmp(environ, entries_.data(), entries_.size() * sizeof(char *)) != 0)
            return false;
        for (const auto &[index, entry] : settings_)
            if (std::strcmp(environ[index], entry.c_str()) != 0)
                return false;
        return true;
    }

    void read()
    {
        base_ = environ;
        entries_.clear();
        settings_.clear();
        for (std::size_t i = 0; environ != nullptr && environ[i] != nullptr; ++i) {
            entries_.push_back(environ[i]);
            if (std::string_view(environ[i]).substr(0, kPrefix.size()) == kPrefix)
                settings_.emplace_back(i, environ[i]);
        }
        entries_.push_back(nullptr);
        ++generation_;
    }

    char **base_ = nullptr;
    std::vector<char *> entries_;
    std::vector<std::pair<std::size_t, std::string>> settings_;
    std::uint64_t generation_ = 0;
};

std::mutex snapshot_lock;
// Never destroyed: the runtime logs its exit line from a destructor of its own.
EnvironmentSnapshot &snapshot = *new EnvironmentSnapshot;

}  // namespace

std::optional<std::string_view> setting_text(const char *name)
{
    const std::string_view wanted = name;
    if (wanted.substr(0, kPrefix.size()) != kPrefix) {
        const char *value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        return std::string_view(value);
    }
    const std::lock_guard<std::mutex> held(snapshot_lock);
    snapshot.refresh();
    return snapshot.value(wanted);
}

std::uint64_t settings_generation()
{
    const std::lock_guard<std::mutex> held(snapshot_lock);
    return snapshot.refresh();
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
