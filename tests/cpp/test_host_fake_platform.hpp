// A prepared platform for the host's tests: a folder tree, environment and executable path of the
// test's making, libraries that are only records, and a stand-in wrapper whose exports record
// every call and answer what the test set.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/discovery.hpp"
#include "host/interop_contract.h"
#include "host/platform.hpp"

namespace kalvero::testing {

struct FakeLibrary {
    std::u16string path;
    std::map<std::string, void *> symbols;
    bool loaded = false; // present in the process
    int references = 0;
};

class FakePlatform final : public Platform {
public:
    std::u16string exe_path;
    std::map<std::u16string, std::u16string> environment;
    std::vector<std::string> trace_lines;
    int environment_reads = 0;
    std::vector<std::u16string> load_requests;

    void add_folder(const std::u16string &path) { paths_.push_back({trimmed(path), true}); }
    void add_file(const std::u16string &path) { paths_.push_back({trimmed(path), false}); }
    FakeLibrary &add_library(const std::u16string &path, std::map<std::string, void *> symbols)
    {
        return libraries_.emplace_back(FakeLibrary{path, std::move(symbols)});
    }

    std::u16string executable_path() override { return exe_path; }

    std::optional<std::u16string> environment_variable(std::u16string_view name) override
    {
        ++environment_reads;
        const auto found = environment.find(std::u16string(name));
        if (found == environment.end() || found->second.empty())
            return std::nullopt;
        return found->second;
    }

    bool list_directory(std::u16string_view folder, std::vector<DirectoryEntry> &entries) override
    {
        const std::u16string parent = trimmed(folder);
        if (!is_directory(parent))
            return false;
        entries.push_back({u".", true});
        entries.push_back({u"..", true});
        for (const Path &path : paths_) {
            const std::size_t slash = path.path.rfind(u'/');
            if (slash != std::u16string::npos && path.path.substr(0, slash) == parent)
                entries.push_back({path.path.substr(slash + 1), path.is_directory});
        }
        return true;
    }

    bool is_directory(std::u16string_view path) override
    {
        const Path *found = find(path);
        return found != nullptr && found->is_directory;
    }

    bool path_exists(std::u16string_view path) override { return find(path) != nullptr; }

    ModuleHandle load_library(std::u16string_view path) override
    {
        load_requests.emplace_back(path);
        for (FakeLibrary &library : libraries_) {
            if (library.path == path) {
                library.loaded = true;
                ++library.references;
                return &library;
            }
        }
        return nullptr;
    }

    ModuleHandle find_loaded_library(std::u16string_view file_name) override
    {
        for (FakeLibrary &library : libraries_) {
            const std::size_t slash = library.path.rfind(u'/');
            const std::u16string_view base = std::u16string_view(library.path).substr(slash + 1);
            if (library.loaded && base == file_name) {
                ++library.references;
                return &library;
            }
        }
        return nullptr;
    }

    void *find_symbol(ModuleHandle library, const char *name) override
    {
        const auto &symbols = static_cast<FakeLibrary *>(library)->symbols;
        const auto found = symbols.find(name);
        return found != symbols.end() ? found->second : nullptr;
    }

    void release_library(ModuleHandle library) override { --static_cast<FakeLibrary *>(library)->references; }

    void write_trace_line(std::string_view line) override { trace_lines.emplace_back(line); }

    bool traced(std::string_view line) const
    {
        for (const std::string &traced_line : trace_lines)
            if (traced_line == line)
                return true;
        return false;
    }

private:
    struct Path {
        std::u16string path;
        bool is_directory;
    };

    static std::u16string trimmed(std::u16string_view path)
    {
        while (path.size() > 1 && path.back() == u'/')
            path.remove_suffix(1);
        return std::u16string(path);
    }

    const Path *find(std::u16string_view path) const
    {
        const std::u16string wanted = trimmed(path);
        for (const Path &candidate : paths_)
            if (candidate.path == wanted)
                return &candidate;
        return nullptr;
    }

    std::vector<Path> paths_;
    std::deque<FakeLibrary> libraries_;
};

// What the stand-in wrapper answers and what it was asked. Its exports are plain functions, so
// they reach the test's record through one pointer that the fixture sets.
struct FakeWrapper {
    std::int32_t load_result = 1;
    std::int32_t initialize_result = 0;
    std::int32_t shutdown_result = 0;
    std::int32_t domain_initialized = 0;
    std::map<std::string, std::int32_t> refused; // method name -> result code
    std::int32_t create_delegate_result = 0;     // returned when nothing is refused

    int load_calls = 0;
    int initialize_calls = 0;
    int shutdown_calls = 0;
    std::u16string runtime_path;
    std::string exe_path;
    std::string domain_name;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::string> delegate_requests; // method names, in request order
    std::string delegate_assembly;
    std::string delegate_type;
    // A made delegate is the address of its method's name here, so a test can tell which
    // method a table field was bound to.
    std::deque<std::string> delegate_names;

    static inline FakeWrapper *current = nullptr;

    static std::int32_t load(const clr_char16 *path)
    {
        ++current->load_calls;
        current->runtime_path = path;
        return current->load_result;
    }

    static std::int32_t initialize(const char *exe_path, const char *domain_name, std::int32_t count,
                                   const char **names, const char **values)
    {
        ++current->initialize_calls;
        current->exe_path = exe_path;
        current->domain_name = domain_name;
        current->properties.clear();
        for (std::int32_t i = 0; i < count; ++i)
            current->properties.emplace_back(names[i], values[i]);
        if (current->initialize_result == 0)
            current->domain_initialized = 1;
        return current->initialize_result;
    }

    static std::int32_t create_delegate(const char *assembly, const char *type, const char *method, void **delegate)
    {
        current->delegate_requests.emplace_back(method);
        current->delegate_assembly = assembly;
        current->delegate_type = type;
        if (const auto refused = current->refused.find(method); refused != current->refused.end())
            return refused->second;
        *delegate = &current->delegate_names.emplace_back(method);
        return current->create_delegate_result;
    }

    static std::int32_t shutdown()
    {
        ++current->shutdown_calls;
        return current->shutdown_result;
    }

    static std::int32_t is_domain_initialized() { return current->domain_initialized; }

    static std::map<std::string, void *> exports()
    {
        return {{"coreclr_wrap_load", reinterpret_cast<void *>(&load)},
                {"coreclr_wrap_initialize", reinterpret_cast<void *>(&initialize)},
                {"coreclr_wrap_create_delegate", reinterpret_cast<void *>(&create_delegate)},
                {"coreclr_wrap_shutdown", reinterpret_cast<void *>(&shutdown)},
                {"coreclr_wrap_is_domain_initialized", reinterpret_cast<void *>(&is_domain_initialized)}};
    }

    // The method name a delegate made here stands for.
    template <class Function>
    static std::string method_of(Function delegate)
    {
        return delegate == nullptr ? std::string() : *reinterpret_cast<const std::string *>(delegate);
    }
};

} // namespace kalvero::testing
