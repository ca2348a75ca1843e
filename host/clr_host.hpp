// The process's .NET Core host: finds and loads the wrapper library, has it load the runtime and
// create the one application domain, and creates delegates through it.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "host/dynamic_library.hpp"
#include "host/host_tracing.hpp"
#include "host/interop_contract.h"
#include "host/platform.hpp"

namespace kalvero {

// What create_delegate answers before the host started (HOST_E_CLRNOTAVAILABLE): the wrapper's
// entry point is not known, so there is nothing to forward to.
inline constexpr std::int32_t clr_host_not_started = static_cast<std::int32_t>(0x80131023u);

// The runtime refused to create the domain; the text names the code and every property.
class CoreClrInitException : public std::exception {
public:
    CoreClrInitException(std::int32_t code, const char *exe_path, const char *domain_name,
                         std::int32_t property_count, const char *const *property_names,
                         const char *const *property_values);
    const char *what() const noexcept override { return message.c_str(); }

    std::string message;
};

struct ClrHostStartArguments {
    bool debug = false;
    // Of the two environment variable names: NETCORE_WRAPPER_NETCORE_DIR_<suffix> and
    // NETCORE_WRAPPER_ASSEMBLY_DIR_<suffix>.
    std::u16string_view suffix;
    // Used unchanged in place of the searches when present.
    std::optional<std::u16string_view> netcore_dir;
    std::optional<std::u16string_view> assembly_dir;
};

// States: not started (no library); started (the wrapper and its entry points are held, and
// domain_ready tells whether a domain is up). A failed start returns to not started, so a later
// request starts again.
class ClrHost {
public:
    ClrHost(Platform &platform, HostTracer &tracer) noexcept : platform_(&platform), tracer_(&tracer) {}
    ClrHost(const ClrHost &) = delete;
    ClrHost &operator=(const ClrHost &) = delete;
    ~ClrHost() { shutdown_clr_host(); }

    // Starts the host unless it is started; false with the failure's text in error.
    bool ensure_started(const ClrHostStartArguments &arguments, std::string &error) noexcept;

    // 0 when *delegate was filled, else the wrapper's code (clr_host_not_started before the start).
    std::int32_t create_delegate(const char *assembly, const char *type, const char *method,
                                 void **delegate) const noexcept;

    bool is_started() const noexcept { return library_.module_handle() != nullptr; }
    const std::u16string &exe_path() const noexcept { return exe_path_; }
    const std::u16string &netcore_dir() const noexcept { return netcore_dir_; }
    const std::u16string &assembly_dirs() const noexcept { return assembly_dirs_; }
    const DynamicLibrary &library() const noexcept { return library_; }
    bool domain_ready() const noexcept { return domain_ready_; }
    bool debug_mode() const noexcept { return debug_mode_; }

private:
    void start_clr_host(const ClrHostStartArguments &arguments);
    void create_default_app_domain();
    void shutdown_clr_host() noexcept;
    void forget_start() noexcept;

    Platform *platform_;
    HostTracer *tracer_;
    std::u16string exe_path_;
    std::u16string netcore_dir_;
    std::u16string assembly_dirs_;
    DynamicLibrary library_;
    coreclr_wrap_initialize_fn initialize_ = nullptr;
    coreclr_wrap_create_delegate_fn create_delegate_ = nullptr;
    coreclr_wrap_shutdown_fn shutdown_ = nullptr;
    coreclr_wrap_is_domain_initialized_fn is_domain_initialized_ = nullptr;
    bool domain_ready_ = false;
    bool debug_mode_ = false;
    // The wrapper this host loaded itself in an attempt that then failed: found again by name on
    // a later attempt, it is still ours to start and to shut down.
    ModuleHandle wrapper_loaded_here_ = nullptr;
};

struct ClrHostRequest {
    ClrHost *host = nullptr; // the started host; null when the start failed
    std::string error;       // the failure's text when host is null
};

// The process's host, started at the first request unless it is started. Never throws.
ClrHostRequest get_clr_host(bool debug, std::u16string_view suffix, std::optional<std::u16string_view> netcore_dir,
                            std::optional<std::u16string_view> assembly_dir) noexcept;

// A request without start-up arguments, for the delegate binders: the process's host as it
// stands, never started by this call.
ClrHost &get_clr_host() noexcept;

} // namespace kalvero
