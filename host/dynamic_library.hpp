// Owns at most one loaded library: either loaded here, or taken from the libraries the process
// already holds.
#pragma once

#include <string_view>

#include "host/host_tracing.hpp"
#include "host/platform.hpp"

namespace kalvero {

class DynamicLibrary {
public:
    DynamicLibrary() noexcept = default;
    DynamicLibrary(DynamicLibrary &&other) noexcept;
    // Lets go of this object's own library first; free_on_destroy stays this object's own.
    DynamicLibrary &operator=(DynamicLibrary &&other) noexcept;
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;
    ~DynamicLibrary() { unload(); }

    // The library already loaded under file_name, else the one at path; throws std::runtime_error
    // "DynamicLibrary::load" when neither is there.
    static DynamicLibrary load(Platform &platform, const HostTracer &tracer, std::u16string_view path,
                               std::u16string_view file_name);

    // Throws std::logic_error without a library, std::runtime_error for a missing export.
    void *get_symbol(const char *name) const;

    template <class Function>
    Function get_function(const char *name) const
    {
        return reinterpret_cast<Function>(get_symbol(name));
    }

    // Releases the library only when free_on_destroy is set; forgets it either way.
    void unload() noexcept;

    bool is_loaded_by_us() const noexcept { return loaded_by_us_; }
    // For a library this process loaded earlier through this host, found again by name.
    void mark_loaded_by_us() noexcept { loaded_by_us_ = true; }
    void set_free_on_destroy(bool free_on_destroy) noexcept { free_on_destroy_ = free_on_destroy; }
    ModuleHandle module_handle() const noexcept { return module_handle_; }

private:
    bool try_load_library(Platform &platform, const HostTracer &tracer, std::u16string_view path,
                          std::u16string_view file_name);

    Platform *platform_ = nullptr;
    bool free_on_destroy_ = true;
    ModuleHandle module_handle_ = nullptr;
    bool loaded_by_us_ = false;
};

} // namespace kalvero
