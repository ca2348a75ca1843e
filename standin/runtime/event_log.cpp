#include "standin/runtime/event_log.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "standin/runtime/settings.h"

namespace standin {
namespace {

void append_escaped(std::string &line, std::string_view text, bool is_key)
{
    static const char digits[] = "0123456789ABCDEF";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '%' || (is_key && c == '=')) {
            line += '%';
            line += digits[byte >> 4];
            line += digits[byte & 0x0f];
        } else {
            line += c;
        }
    }
}

// One write of the whole line to a file opened for appending: lines of several stand-ins and
// processes never interleave, and nothing waits in a buffer if the process dies.
void append_line(const char *path, const std::string &line)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

bool logging_enabled()
{
    return setting_text("KALVERO_STANDIN_LOG").has_value();
}

void log_event(std::string_view source, std::string_view event, std::span<const LogField> fields)
{
    const auto path = setting_text("KALVERO_STANDIN_LOG");
    if (!path)
        return;
    std::string line;
    line.append(source).append(" ").append(event);
    for (const LogField &field : fields) {
        line += ' ';
        append_escaped(line, field.key, true);
        line += '=';
        append_escaped(line, field.value, false);
    }
    line += '\n';
    // The setting's text ends its entry, so it is null-terminated.
    append_line(path->data(), line);
}

void log_event(std::string_view source, std::string_view event, std::initializer_list<LogField> fields)
{
    log_event(source, event, std::span<const LogField>(fields.begin(), fields.size()));
}

std::string log_number(long long value)
{
    return std::to_string(value);
}

void log_method_call(std::string_view source, std::string_view event, std::string_view method, long long handle,
                     std::initializer_list<LogNumber> numbers, const LogField *last)
{
    if (!logging_enabled())
        return;
    std::vector<std::string> texts = {log_number(handle)};
    for (const LogNumber &number : numbers)
        texts.push_back(log_number(number.value));
    std::vector<LogField> fields = {{"method", method}, {"handle", texts.front()}};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        fields.push_back({numbers.begin()[i].key, texts[i + 1]});
    if (last != nullptr)
        fields.push_back(*last);
    log_event(source, event, fields);
}

}  // namespace standin
