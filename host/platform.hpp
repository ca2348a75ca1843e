// Every operating-system call of the host goes through Platform, so that the host runs on one
// implementation per system and the tests can run it against a prepared fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

// An opaque handle of a loaded library; null is none.
using ModuleHandle = void *;

struct DirectoryEntry {
    std::u16string name;
    bool is_directory = false;
};

class Platform {
public:
    // Full path of the process's executable; empty when it cannot be read whole.
    virtual std::u16string executable_path() = 0;
    // Absent when the variable is unset or empty.
    virtual std::optional<std::u16string> environment_variable(std::u16string_view name) = 0;
    // The folder's entries in the order the system lists them, "." and ".." included;
    // false when the folder cannot be listed.
    virtual bool list_directory(std::u16string_view folder, std::vector<DirectoryEntry> &entries) = 0;
    virtual bool is_directory(std::u16string_view path) = 0;
    // True for an existing file or folder.
    virtual bool path_exists(std::u16string_view path) = 0;

    virtual ModuleHandle load_library(std::u16string_view path) = 0;
    // A library of that bare file name already loaded from any folder, with a reference taken.
    virtual ModuleHandle find_loaded_library(std::u16string_view file_name) = 0;
    virtual void *find_symbol(ModuleHandle library, const char *name) = 0;
    virtual void release_library(ModuleHandle library) = 0;

    // One trace line, the line end added and flushed at once.
    virtual void write_trace_line(std::string_view line) = 0;

protected:
    // Not virtual, so that the process's one platform object needs no destruction at exit.
    ~Platform() = default;
};

// The one implementation built for this system.
Platform &system_platform() noexcept;

} // namespace kalvero
