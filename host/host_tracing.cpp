#include "host/host_tracing.hpp"

#include <algorithm>
#include <limits>

#include "host/discovery.hpp"
#include "host/host_names.hpp"
#include "host/utf16_text.hpp"

namespace kalvero {
namespace {

bool is_blank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

std::string format_trace(std::u16string_view format, std::initializer_list<TraceArg> args)
{
    std::string line;
    const TraceArg *next = args.begin();
    std::size_t literal_start = 0;
    const auto flush_literal = [&](std::size_t end) {
        line += to_utf8_for_trace(format.substr(literal_start, end - literal_start));
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        const std::u16string_view rest = format.substr(i);
        if (rest.starts_with(u"%%")) {
            flush_literal(i + 1);
            literal_start = i + 2;
            ++i;
            continue;
        }
        TraceArg::Kind kind;
        std::size_t length;
        if (rest.starts_with(u"%s"))
            kind = TraceArg::Kind::utf16, length = 2;
        else if (rest.starts_with(u"%hs"))
            kind = TraceArg::Kind::narrow, length = 3;
        else if (rest.starts_with(u"%d"))
            kind = TraceArg::Kind::int32, length = 2;
        else
            continue;
        if (next == args.end() || next->kind() != kind)
            continue;
        flush_literal(i);
        switch (kind) {
        case TraceArg::Kind::utf16: line += to_utf8_for_trace(next->utf16()); break;
        case TraceArg::Kind::narrow: line += next->narrow(); break;
        case TraceArg::Kind::int32: line += std::to_string(next->int32()); break;
        }
        ++next;
        literal_start = i + length;
        i += length - 1;
    }
    flush_literal(format.size());
    return line;
}

std::int32_t parse_leading_int32(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    constexpr std::int64_t bound = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), bound);
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min(value, bound - 1));
}

void HostTracer::init_host_tracing()
{
    if (tracing_enabled_)
        return;
    std::u16string value;
    if (read_environment_variable(*platform_, trace_variable, value) && parse_leading_int32(value) > 0) {
        tracing_enabled_ = true;
        host_trace(u"CLR host tracing enabled");
    }
}

void HostTracer::write_line(std::u16string_view format, std::initializer_list<TraceArg> args) const noexcept
{
    // A trace is best effort: running out of memory while formatting loses the line, not the start.
    try {
        platform_->write_trace_line(format_trace(format, args));
    } catch (...) {
    }
}

} // namespace kalvero
