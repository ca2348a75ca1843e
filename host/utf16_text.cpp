#include "host/utf16_text.hpp"

#include <cstdint>
#include <stdexcept>

namespace kalvero {
namespace {

constexpr char32_t replacement_character = 0xFFFD;
// Escaped bytes of system texts: U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF.
constexpr char32_t escape_base = 0xDC00;

enum class LoneSurrogate { refuse, replace, unescape };

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_utf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encode(std::u16string_view text, LoneSurrogate policy)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            const char32_t c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            append_utf8(out, c);
            ++i;
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            if (policy == LoneSurrogate::refuse)
                throw std::range_error("bad conversion");
            if (policy == LoneSurrogate::unescape && unit >= escape_base + 0x80 && unit <= escape_base + 0xFF)
                out += static_cast<char>(unit - escape_base);
            else
                append_utf8(out, replacement_character);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

void append_utf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when not valid.
std::size_t decode_one(std::string_view bytes, std::size_t i, char32_t &c)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string to_utf8(std::u16string_view text) { return encode(text, LoneSurrogate::refuse); }

std::string to_utf8_for_trace(std::u16string_view text) { return encode(text, LoneSurrogate::replace); }

std::string to_system_text(std::u16string_view text) { return encode(text, LoneSurrogate::unescape); }

std::u16string from_system_text(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        const std::size_t length = decode_one(bytes, i, c);
        if (length == 0) {
            out += static_cast<char16_t>(escape_base + static_cast<std::uint8_t>(bytes[i]));
            ++i;
        } else {
            append_utf16(out, c);
            i += length;
        }
    }
    return out;
}

} // namespace kalvero
