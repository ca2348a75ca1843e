// The shared event log of the stand-ins: one line per event, appended to the file named by
// KALVERO_STANDIN_LOG (read at every event). The line format is documented in standin/README.md.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace standin {

struct LogField {
    std::string_view key;
    std::string_view value;
};

// Appends "<source> <event> key=value ..." and a line feed. Keys and values are written with
// percent escapes for '%', spaces, control characters and, in keys, '='.
void log_event(std::string_view source, std::string_view event, std::span<const LogField> fields);
void log_event(std::string_view source, std::string_view event,
               std::initializer_list<LogField> fields = {});

std::string log_number(long long value);

}  // namespace standin
