// Conversions between the host's UTF-16 texts and the narrow texts of the runtime and the system.
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// Strict UTF-8; an unpaired surrogate throws std::range_error "bad conversion".
std::string to_utf8(std::u16string_view text);

// UTF-8 for trace lines: an unpaired surrogate becomes U+FFFD, since a trace must never fail.
std::string to_utf8_for_trace(std::u16string_view text);

// System texts (file names, environment values) are bytes, mostly UTF-8. A byte that is not part
// of valid UTF-8 becomes the unpaired surrogate U+DC00 + byte, and back, so that every name the
// system gives can be handed back to it unchanged; to_utf8 refuses such a text.
std::u16string from_system_text(std::string_view bytes);
std::string to_system_text(std::u16string_view text);

} // namespace kalvero
