// Path rules and the folder searches of the host's start: the newest usable runtime folder under
// one root, and the assembly folders under another.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform.hpp"

namespace kalvero {

inline constexpr char16_t path_separator = u'/';
// Size of the path buffer in characters, terminating null included; kept as a parameter so the
// cutting rules can be exercised with a small buffer.
inline constexpr std::size_t path_buffer_limit = PATH_MAX;

struct NetcoreVersion {
    std::int32_t major;
    std::int32_t minor;
    friend auto operator<=>(const NetcoreVersion &, const NetcoreVersion &) = default;
};

struct NetcoreFolder {
    NetcoreVersion version;
    std::u16string name;
};

// True with the value when the variable is set and not empty; value is left empty otherwise.
bool read_environment_variable(Platform &platform, std::u16string_view name, std::u16string &value);

// Empty when the system cannot tell.
std::u16string get_host_executable_path(Platform &platform);

// Up to and including the last separator before the last component; the whole path when the
// last component is the whole path.
std::u16string get_directory_part(std::u16string_view path);

// Appends part with exactly one separator between. A path that does not fit in the buffer
// (limit characters, terminating null included) is cut, and an append whose result would not fit
// leaves the cut path unchanged and returns false. An empty path simply becomes the part.
bool append_path(std::u16string &path, std::u16string_view part, std::size_t limit = path_buffer_limit);

// A copy of base with each part appended in order.
std::u16string combine_path(std::u16string_view base, std::initializer_list<std::u16string_view> parts,
                            std::size_t limit = path_buffer_limit);

std::u16string join_strings(const std::vector<std::u16string> &texts, char16_t separator);

// "netcore<major>.<minor>", both decimal, each fitting an int32.
bool parse_netcore_folder_name(std::u16string_view name, NetcoreVersion &version);

// The highest-version runtime folder under root that holds file_name.
bool find_netcore_dir(Platform &platform, std::u16string_view root, std::u16string_view file_name,
                      std::u16string &found, std::size_t limit = path_buffer_limit);

// The subfolders of root (their "debug" folders in debug mode), the others in the reverse of
// the listing order, then the "lumbra" folder.
void collect_assembly_dirs(Platform &platform, std::u16string_view root, bool debug,
                           std::vector<std::u16string> &dirs, std::size_t limit = path_buffer_limit);

} // namespace kalvero
