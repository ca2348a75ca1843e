// The control settings of the stand-ins, read from the environment at every use so that a test
// may change them between two calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace standin {

// The value of a setting; nullopt when unset or empty.
std::optional<std::string_view> setting_text(const char *name);

// A result-code setting: decimal with an optional sign, or 0x and up to eight hexadecimal digits
// read as a 32-bit pattern (0x80131522). nullopt when unset; a malformed value is logged by source
// as "setting name=... value=... result=invalid" and counts as unset.
std::optional<std::int32_t> setting_code(const char *name, std::string_view source);

// Whether a comma list setting names type::method, by an entry "Type::Method" or "Type::*".
bool setting_lists_method(const char *name, std::string_view type, std::string_view method);

// "Type::Method", as the settings and the log name a method.
std::string method_key(std::string_view type, std::string_view method);

}  // namespace standin
