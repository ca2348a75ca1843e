// The control settings of the stand-ins. A test may change them between two calls, so every use
// sees the environment as it is; but the environment is read again only when it changed, which
// costs a comparison, so that a stand-in entry costs little beside the binding it stands in for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace standin {

// The value of a setting; nullopt when unset or empty. The text stays valid until the
// environment changes.
std::optional<std::string_view> setting_text(const char *name);

// A number that changes whenever the environment may have changed (never 0), for what is derived
// from the settings and kept: derive it again when the number differs from the one it was made at.
std::uint64_t settings_generation();

// A result-code setting: decimal with an optional sign, or 0x and up to eight hexadecimal digits
// read as a 32-bit pattern (0x80131522). nullopt when unset; a malformed value is logged by source
// as "setting name=... value=... result=invalid" and counts as unset.
std::optional<std::int32_t> setting_code(const char *name, std::string_view source);

// Whether a comma list setting names type::method, by an entry "Type::Method" or "Type::*".
bool setting_lists_method(const char *name, std::string_view type, std::string_view method);

// "Type::Method", as the settings and the log name a method.
std::string method_key(std::string_view type, std::string_view method);

}  // namespace standin
