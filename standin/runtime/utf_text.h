// UTF-8 and UTF-16 texts at the stand-ins' edges.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// nullopt when the text holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

// A file name of this machine: as UTF-8, except that an unpaired U+DC80..U+DCFF stands for the
// byte of a name that is not UTF-8 (as the host writes such names). nullopt for any other
// unpaired surrogate.
std::optional<std::string> utf16_to_system_path(std::u16string_view text);

// A malformed byte sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

}  // namespace standin
