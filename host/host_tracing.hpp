// Trace lines of the host, written to standard output when COREHOST_TRACE asks for them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/platform.hpp"

namespace kalvero {

// One value of a trace line: "%s" takes UTF-16 text, "%hs" narrow text, "%d" an int32.
class TraceArg {
public:
    enum class Kind { utf16, narrow, int32 };

    TraceArg(std::u16string_view text) : kind_(Kind::utf16), utf16_(text) {}
    TraceArg(const std::u16string &text) : kind_(Kind::utf16), utf16_(text) {}
    TraceArg(const char16_t *text) : kind_(Kind::utf16), utf16_(text) {}
    TraceArg(std::string_view text) : kind_(Kind::narrow), narrow_(text) {}
    TraceArg(const std::string &text) : kind_(Kind::narrow), narrow_(text) {}
    TraceArg(const char *text) : kind_(Kind::narrow), narrow_(text) {}
    TraceArg(std::int32_t value) : kind_(Kind::int32), int32_(value) {}

    Kind kind() const { return kind_; }
    std::u16string_view utf16() const { return utf16_; }
    std::string_view narrow() const { return narrow_; }
    std::int32_t int32() const { return int32_; }

private:
    Kind kind_;
    std::u16string_view utf16_;
    std::string_view narrow_;
    std::int32_t int32_ = 0;
};

// The line as UTF-8. A specifier whose value is missing or of another kind is written as it
// stands, so a wrong call shows in the trace instead of reading a wrong value.
std::string format_trace(std::u16string_view format, std::initializer_list<TraceArg> args);

// Leading blanks, an optional sign, then decimal digits up to the first other character; no
// digits gives 0 and a value out of range saturates.
std::int32_t parse_leading_int32(std::u16string_view text);

// The tracing switch: off at first, switched on once and for good by COREHOST_TRACE.
class HostTracer {
public:
    explicit HostTracer(Platform &platform) noexcept : platform_(&platform) {}

    void init_host_tracing();
    bool tracing_enabled() const noexcept { return tracing_enabled_; }

    template <class... Args>
    void host_trace(std::u16string_view format, const Args &...args) const noexcept
    {
        if (tracing_enabled_)
            write_line(format, {TraceArg(args)...});
    }

private:
    void write_line(std::u16string_view format, std::initializer_list<TraceArg> args) const noexcept;

    Platform *platform_;
    bool tracing_enabled_ = false;
};

} // namespace kalvero
