#include "host/discovery.hpp"

#include <algorithm>
#include <limits>

#include "host/host_names.hpp"

namespace kalvero {
namespace {

constexpr std::u16string_view netcore_prefix = u"netcore";

bool is_dot_entry(std::u16string_view name) { return name == u"." || name == u".."; }

bool parse_int32(std::u16string_view digits, std::int32_t &value)
{
    if (digits.empty())
        return false;
    std::int64_t result = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
        if (result > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    value = static_cast<std::int32_t>(result);
    return true;
}

} // namespace

bool read_environment_variable(Platform &platform, std::u16string_view name, std::u16string &value)
{
    value.clear();
    std::optional<std::u16string> found = platform.environment_variable(name);
    if (!found || found->empty())
        return false;
    value = std::move(*found);
    return true;
}

std::u16string get_host_executable_path(Platform &platform) { return platform.executable_path(); }

std::u16string get_directory_part(std::u16string_view path)
{
    // A separator at the very end belongs to the last component ("a/b/" has "b/").
    if (path.size() < 2)
        return std::u16string(path);
    const std::size_t separator = path.find_last_of(path_separator, path.size() - 2);
    if (separator == std::u16string_view::npos)
        return std::u16string(path);
    return std::u16string(path.substr(0, separator + 1));
}

bool append_path(std::u16string &path, std::u16string_view part, std::size_t limit)
{
    if (path.empty()) {
        path = part;
        return true;
    }
    if (path.size() > limit)
        path.resize(limit);
    const std::size_t start = part.find_first_not_of(path_separator);
    if (start == std::u16string_view::npos)
        return true;
    part.remove_prefix(start);
    const bool needs_separator = path.back() != path_separator;
    // The joined text and its terminating null must fit in the buffer; when they do not, the
    // buffer keeps the (cut) path.
    if (path.size() + (needs_separator ? 1 : 0) + part.size() + 1 > limit)
        return false;
    if (needs_separator)
        path += path_separator;
    path += part;
    return true;
}

std::u16string combine_path(std::u16string_view base, std::initializer_list<std::u16string_view> parts,
                            std::size_t limit)
{
    std::u16string path(base);
    for (const std::u16string_view part : parts)
        append_path(path, part, limit);
    return path;
}

std::u16string join_strings(const std::vector<std::u16string> &texts, char16_t separator)
{
    std::u16string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

bool parse_netcore_folder_name(std::u16string_view name, NetcoreVersion &version)
{
    if (!name.starts_with(netcore_prefix))
        return false;
    const std::u16string_view rest = name.substr(netcore_prefix.size());
    const std::size_t dot = rest.find(u'.');
    if (dot == std::u16string_view::npos || rest.find(u'.', dot + 1) != std::u16string_view::npos)
        return false;
    NetcoreVersion parsed;
    if (!parse_int32(rest.substr(0, dot), parsed.major) || !parse_int32(rest.substr(dot + 1), parsed.minor))
        return false;
    version = parsed;
    return true;
}

bool find_netcore_dir(Platform &platform, std::u16string_view root, std::u16string_view file_name,
                      std::u16string &found, std::size_t limit)
{
    std::vector<DirectoryEntry> entries;
    if (!platform.list_directory(root, entries))
        return false;
    std::vector<NetcoreFolder> candidates;
    for (DirectoryEntry &entry : entries) {
        NetcoreVersion version;
        if (entry.is_directory && !is_dot_entry(entry.name) && parse_netcore_folder_name(entry.name, version))
            candidates.push_back({version, std::move(entry.name)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const NetcoreFolder &a, const NetcoreFolder &b) { return a.version < b.version; });
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        std::u16string folder(root);
        // A path that cannot be formed would test a shorter path than the candidate's file.
        if (!append_path(folder, candidate->name, limit))
            continue;
        std::u16string file = folder;
        if (append_path(file, file_name, limit) && platform.path_exists(file)) {
            found = std::move(folder);
            return true;
        }
    }
    return false;
}

void collect_assembly_dirs(Platform &platform, std::u16string_view root, bool debug,
                           std::vector<std::u16string> &dirs, std::size_t limit)
{
    std::vector<DirectoryEntry> entries;
    if (!platform.list_directory(root, entries))
        return;
    for (const DirectoryEntry &entry : entries) {
        if (!entry.is_directory || is_dot_entry(entry.name))
            continue;
        std::u16string candidate(root);
        // A cut path would name the root or another folder than the entry's.
        if (!append_path(candidate, entry.name, limit))
            continue;
        if (debug && (!append_path(candidate, debug_folder, limit) || !platform.is_directory(candidate)))
            continue;
        if (entry.name == last_assembly_folder)
            dirs.push_back(std::move(candidate));
        else
            dirs.insert(dirs.begin(), std::move(candidate));
    }
}

} // namespace kalvero
