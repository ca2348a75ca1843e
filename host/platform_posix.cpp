#include "host/platform.hpp"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/utf16_text.hpp"

namespace kalvero {
namespace {

class PosixPlatform final : public Platform {
public:
    std::u16string executable_path() override
    {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
        // readlink fills the whole buffer when the target does not fit: that is a failure too.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
            return {};
        return from_system_text(std::string_view(buffer, static_cast<std::size_t>(length)));
    }

    std::optional<std::u16string> environment_variable(std::u16string_view name) override
    {
        const char *value = std::getenv(to_system_text(name).c_str());
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        return from_system_text(value);
    }

    bool list_directory(std::u16string_view folder, std::vector<DirectoryEntry> &entries) override
    {
        DIR *dir = opendir(to_system_text(folder).c_str());
        if (dir == nullptr)
            return false;
        while (const dirent *entry = readdir(dir)) {
            struct stat info;
            // stat, not d_type: a link to a folder counts as a folder, and d_type may be unknown.
            const bool is_dir = fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
            entries.push_back({from_system_text(entry->d_name), is_dir});
        }
        closedir(dir);
        return true;
    }

    bool is_directory(std::u16string_view path) override
    {
        struct stat info;
        return stat(to_system_text(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool path_exists(std::u16string_view path) override
    {
        struct stat info;
        return stat(to_system_text(path).c_str(), &info) == 0;
    }

    ModuleHandle load_library(std::u16string_view path) override
    {
        // An empty name would give the main program's handle.
        if (path.empty())
            return nullptr;
        return dlopen(to_system_text(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    }

    ModuleHandle find_loaded_library(std::u16string_view file_name) override
    {
        struct Search {
            std::string file_name;
            std::vector<std::string> paths;  // of the objects of that file name, in loading order
        } search{to_system_text(file_name), {}};
        dl_iterate_phdr(
            [](dl_phdr_info *info, std::size_t, void *data) -> int {
                auto &s = *static_cast<Search *>(data);
                const char *path = info->dlpi_name;
                if (path == nullptr || *path == '\0')
                    return 0;
                const char *slash = std::strrchr(path, '/');
                if (s.file_name != (slash != nullptr ? slash + 1 : path))
                    return 0;
                try {
                    s.paths.emplace_back(path);
                } catch (const std::bad_alloc &) {
                    return 1;  // no memory: the objects found so far are all there is
                }
                return 0;
            },
            &search);
        // Only now: dl_iterate_phdr holds the loader's lock while it calls back, and dlopen takes
        // it in the other order.
        for (const std::string &path : search.paths)
            if (ModuleHandle found = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
                return found;
        return nullptr;
    }

    void *find_symbol(ModuleHandle library, const char *name) override { return dlsym(library, name); }

    void release_library(ModuleHandle library) override { dlclose(library); }

    void write_trace_line(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputs("\r\n", stdout);
        std::fflush(stdout);
    }
};

// Trivially destructible: usable by the host's teardown at exit, whatever the order.
constinit PosixPlatform the_platform;

} // namespace

Platform &system_platform() noexcept { return the_platform; }

} // namespace kalvero
