// The shared event log of the stand-ins: one line per event, appended to the file named by
// KALVERO_STANDIN_LOG (read at every event). The line format is documented in standin/README.md.
//
// Without a log file nothing may be built for a line: a call site that formats a field (a
// number, a value's text, a list of fields) does so only when logging_enabled(), so that the
// benchmarks measure the binding and not log lines nobody reads.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace standin {

struct LogField {
    std::string_view key;
    std::string_view value;
};

// Whether KALVERO_STANDIN_LOG names a file; a setting like the others, read again only when the
// environment changed.
bool logging_enabled();

// Appends "<source> <event> key=value ..." and a line feed. Keys and values are written with
// percent escapes for '%', spaces, control characters and, in keys, '='.
void log_event(std::string_view source, std::string_view event, std::span<const LogField> fields);
void log_event(std::string_view source, std::string_view event,
               std::initializer_list<LogField> fields = {});

std::string log_number(long long value);

// A number a logged call was given, formatted only when the call is logged.
struct LogNumber {
    template <std::integral T>
    LogNumber(std::string_view name, T number) : key(name), value(static_cast<long long>(number))
    {
    }
    std::string_view key;
    long long value;
};

// "<source> <event> method=M handle=H <key>=<number>... [<last>]", the method's arguments as
// numbers and `last` (a value's text, say) after them; nothing is formatted while logging is off.
void log_method_call(std::string_view source, std::string_view event, std::string_view method, long long handle,
                     std::initializer_list<LogNumber> numbers, const LogField *last = nullptr);

}  // namespace standin
