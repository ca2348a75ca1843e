#include "standin/interop/presentation_library.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>

#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/utf_text.h"

namespace standin {
namespace {

void raise_path_exception(std::string_view type, std::string_view before, const FileName &name,
                          std::string_view after)
{
    raise_dotnet_exception(type, std::string(before) + full_path(name.path) + std::string(after));
}

void raise_file_not_found(const FileName &name)
{
    raise_path_exception("System.IO.FileNotFoundException", "Could not find file '", name, "'.");
}

void raise_directory_not_found(const FileName &name)
{
    raise_path_exception("System.IO.DirectoryNotFoundException", "Could not find a part of the path '", name, "'.");
}

void raise_access_denied(const FileName &name)
{
    raise_path_exception("System.UnauthorizedAccessException", "Access to the path '", name, "' is denied.");
}

bool is_folder(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// An open that failed with errno.
void raise_open_failure(const FileName &name, int error, bool writing)
{
    if (error == ENOENT && !writing && is_folder(std::filesystem::path(full_path(name.path)).parent_path()))
        raise_file_not_found(name);
    else if (error == ENOENT || error == ENOTDIR)
        raise_directory_not_found(name);
    else if (error == EACCES || error == EPERM || error == EISDIR || error == EROFS)
        raise_access_denied(name);
    else
        raise_path_exception("System.IO.IOException",
                             writing ? "Could not write the file '" : "Could not read the file '", name, "'.");
}

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::string_view trimmed(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    return line;
}

bool valid_utf8(std::string_view text)
{
    return utf16_to_utf8(utf8_to_utf16(text)) == std::optional<std::string>(std::string(text));
}

void append_line(std::string *to, std::string_view line)
{
    if (!to->empty())
        *to += '\n';
    *to += line;
}

// The slides of text, appended; false after raising. `described` names the source in the message.
bool append_presentation(std::string_view text, const std::string &described, std::vector<Slide> *slides)
{
    int line = 0;
    std::string reason;
    std::optional<std::vector<Slide>> parsed = parse_presentation(text, &line, &reason);
    if (!parsed) {
        raise_dotnet_exception("System.IO.InvalidDataException", "The presentation " + described +
                                                                     " is malformed: line " + std::to_string(line) +
                                                                     ": " + reason + ".");
        return false;
    }
    slides->insert(slides->end(), parsed->begin(), parsed->end());
    return true;
}

}  // namespace

std::optional<FileName> file_name_argument(const std::optional<StoredString> &name, std::string_view parameter)
{
    if (!name) {
        raise_null_argument(parameter);
        return std::nullopt;
    }
    if (name->points.empty()) {
        raise_dotnet_exception("System.ArgumentException",
                               "The value cannot be an empty string. (Parameter '" + std::string(parameter) + "')");
        return std::nullopt;
    }
    const std::optional<std::string> path =
        name->points.find(U'\0') == std::u32string::npos ? utf16_to_system_path(utf16_of(name->points)) : std::nullopt;
    if (!path) {
        raise_dotnet_exception("System.ArgumentException",
                               "Illegal characters in path. (Parameter '" + std::string(parameter) + "')");
        return std::nullopt;
    }
    return FileName{name->points, *path};
}

std::optional<FileName> with_extension(const FileName &name, std::u32string_view extension)
{
    std::u32string points = name.points;
    const std::size_t slash = points.rfind(U'/');
    const std::size_t base = slash == std::u32string::npos ? 0 : slash + 1;
    const std::size_t dot = points.rfind(U'.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::u32string::npos && dot > base)
        points.erase(dot);
    points += extension;
    return file_name_argument(StoredString{points, 1}, "outputFileName");
}

std::string full_path(const std::string &path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        full = path;
    std::string text = full.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::optional<std::vector<Slide>> parse_presentation(std::string_view text, int *line, std::string *reason)
{
    std::vector<Slide> slides;
    bool header = false;
    *line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++*line;
        if (!valid_utf8(raw)) {
            *reason = "not UTF-8";
            return std::nullopt;
        }
        const std::string_view item = trimmed(raw);
        if (item.empty() || item.front() == '#')
            continue;
        if (!header) {
            if (item != "kpres 1") {
                *reason = "the first line must be 'kpres 1'";
                return std::nullopt;
            }
            header = true;
            continue;
        }
        if (item == "slide") {
            slides.emplace_back();
            continue;
        }
        const std::size_t colon = item.find(':');
        const std::string_view keyword = item.substr(0, colon);
        static constexpr std::string_view kKeywords[] = {"text", "master", "layout", "notes", "comment"};
        std::size_t which = std::size(kKeywords);
        for (std::size_t i = 0; colon != std::string_view::npos && i < std::size(kKeywords); ++i)
            if (keyword == kKeywords[i])
                which = i;
        if (which == std::size(kKeywords)) {
            *reason = "unknown line '" + std::string(item) + "'";
            return std::nullopt;
        }
        if (slides.empty()) {
            *reason = "'" + std::string(keyword) + "' before the first slide";
            return std::nullopt;
        }
        Slide &slide = slides.back();
        std::string *const fields[] = {&slide.text, &slide.master, &slide.layout, &slide.notes, &slide.comments};
        append_line(fields[which], trimmed(item.substr(colon + 1)));
    }
    ++*line;
    if (!header) {
        *reason = "the first line must be 'kpres 1'";
        return std::nullopt;
    }
    if (slides.empty()) {
        *reason = "no slide";
        return std::nullopt;
    }
    return slides;
}

bool read_presentation(const FileName &name, std::vector<Slide> *slides)
{
    if (is_folder(name.path)) {
        raise_access_denied(name);
        return false;
    }
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.path.c_str(), "rb"));
    if (file == nullptr) {
        raise_open_failure(name, errno, false);
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    if (std::ferror(file.get())) {
        raise_open_failure(name, EIO, false);
        return false;
    }
    return append_presentation(text, "'" + full_path(name.path) + "'", slides);
}

bool read_stream_presentation(std::string_view text, std::vector<Slide> *slides)
{
    return append_presentation(text, "stream", slides);
}

bool write_file(const FileName &name, std::string_view text)
{
    errno = 0;
    std::FILE *file = std::fopen(name.path.c_str(), "wb");
    if (file == nullptr) {
        raise_open_failure(name, errno, true);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        raise_open_failure(name, EIO, true);
        return false;
    }
    return true;
}

}  // namespace standin
