#include "host/clr_host.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "host/discovery.hpp"
#include "host/host_names.hpp"
#include "host/utf16_text.hpp"

namespace kalvero {
namespace {

std::u16string variable_name(std::u16string_view prefix, std::u16string_view suffix)
{
    std::u16string name(prefix);
    name += u'_';
    name += suffix;
    return name;
}

} // namespace

CoreClrInitException::CoreClrInitException(std::int32_t code, const char *exe_path, const char *domain_name,
                                           std::int32_t property_count, const char *const *property_names,
                                           const char *const *property_values)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    message = "coreclr_initialize failed (0x";
    message += hex;
    message += ") [<APP_DOMAIN_NAME>='";
    message += domain_name;
    message += "',<HOST_EXE_PATH>='";
    message += exe_path;
    message += '\'';
    for (std::int32_t i = 0; i < property_count; ++i) {
        message += ",<";
        message += property_names[i];
        message += ">='";
        message += property_values[i];
        message += '\'';
    }
    message += ']';
}

bool ClrHost::ensure_started(const ClrHostStartArguments &arguments, std::string &error) noexcept
{
    if (is_started())
        return true;
    try {
        tracer_->init_host_tracing();
        start_clr_host(arguments);
        if (library_.is_loaded_by_us())
            create_default_app_domain();
        else
            domain_ready_ = is_domain_initialized_() != 0;
        return true;
    } catch (const std::exception &failure) {
        forget_start();
        error = failure.what();
    } catch (...) {
        forget_start();
        error = "unknown failure";
    }
    return false;
}

void ClrHost::start_clr_host(const ClrHostStartArguments &arguments)
{
    const HostTracer &trace = *tracer_;
    trace.host_trace(u"Initializing .NET Core host...");
    exe_path_ = get_host_executable_path(*platform_);
    debug_mode_ = arguments.debug;
    const std::u16string_view wrapper_name = debug_mode_ ? wrapper_debug_file_name : wrapper_file_name;
    const std::u16string exe_dir = get_directory_part(exe_path_);

    std::u16string root;
    if (arguments.netcore_dir)
        netcore_dir_ = *arguments.netcore_dir;
    else if (!read_environment_variable(*platform_, variable_name(netcore_dir_variable_prefix, arguments.suffix), root) ||
             !find_netcore_dir(*platform_, root, wrapper_name, netcore_dir_))
        netcore_dir_ = exe_dir;
    trace.host_trace(u"NETCORE_DIR: '%s'", netcore_dir_);

    std::vector<std::u16string> dirs;
    if (arguments.assembly_dir)
        dirs.emplace_back(*arguments.assembly_dir);
    else if (read_environment_variable(*platform_, variable_name(assembly_dir_variable_prefix, arguments.suffix), root))
        collect_assembly_dirs(*platform_, root, debug_mode_, dirs);
    else
        dirs.push_back(exe_dir);
    if (std::find(dirs.begin(), dirs.end(), netcore_dir_) == dirs.end())
        dirs.push_back(netcore_dir_);
    assembly_dirs_ = join_strings(dirs, u';');
    trace.host_trace(u"PRODUCT_ASSEMBLY_DIR: '%s'", assembly_dirs_);

    const std::u16string wrapper_path = combine_path(netcore_dir_, {wrapper_name});
    trace.host_trace(u"Loading: '%s'", wrapper_path);
    library_ = DynamicLibrary::load(*platform_, trace, wrapper_path, wrapper_name);
    // Never unloaded, whether loaded here or reused: the runtime inside it cannot be unloaded.
    library_.set_free_on_destroy(false);
    if (library_.is_loaded_by_us())
        wrapper_loaded_here_ = library_.module_handle();
    else if (library_.module_handle() == wrapper_loaded_here_)
        library_.mark_loaded_by_us();
    trace.host_trace(u"wrap dll loaded");

    initialize_ = library_.get_function<coreclr_wrap_initialize_fn>("coreclr_wrap_initialize");
    create_delegate_ = library_.get_function<coreclr_wrap_create_delegate_fn>("coreclr_wrap_create_delegate");
    shutdown_ = library_.get_function<coreclr_wrap_shutdown_fn>("coreclr_wrap_shutdown");
    is_domain_initialized_ =
        library_.get_function<coreclr_wrap_is_domain_initialized_fn>("coreclr_wrap_is_domain_initialized");

    if (library_.is_loaded_by_us()) {
        const auto load = library_.get_function<coreclr_wrap_load_fn>("coreclr_wrap_load");
        std::u16string runtime_path = netcore_dir_;
        append_path(runtime_path, runtime_file_name);
        trace.host_trace(u"Loading2: '%s'", runtime_path);
        if (load(runtime_path.c_str()) == 0)
            throw std::runtime_error("init coreclr wap");
    }
    trace.host_trace(u".NET Core host ready.");
}

void ClrHost::create_default_app_domain()
{
    if (domain_ready_)
        return;
    const HostTracer &trace = *tracer_;
    trace.host_trace(u"Creating default AppDomain...");
    const std::string folders = to_utf8(assembly_dirs_);
    trace.host_trace(u"APP_PATH: '%hs'", folders);
    trace.host_trace(u"APP_NI_PATHS: '%hs'", folders);
    trace.host_trace(u"NATIVE_DLL_SEARCH_DIRECTORIES: '%hs'", folders);
    constexpr std::int32_t property_count = 5;
    const char *names[property_count] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS",
                                         "NATIVE_DLL_SEARCH_DIRECTORIES", "AppDomainCompatSwitch"};
    const char *values[property_count] = {"", folders.c_str(), folders.c_str(), folders.c_str(),
                                          "UseLatestBehaviorWhenTFMNotSpecified"};
    const std::string exe_path = to_utf8(exe_path_);
    trace.host_trace(u"HOST_EXE_PATH: '%hs'", exe_path);
    const std::int32_t result = initialize_(exe_path.c_str(), clr_domain_name, property_count, names, values);
    if (result != 0)
        throw CoreClrInitException(result, exe_path.c_str(), clr_domain_name, property_count, names, values);
    domain_ready_ = true;
    trace.host_trace(u"Default AppDomain ready.");
}

void ClrHost::shutdown_clr_host() noexcept
{
    if (shutdown_ != nullptr && domain_ready_) {
        if (library_.module_handle() != nullptr && library_.is_loaded_by_us()) {
            tracer_->host_trace(u"Shutdowning .NET Core host...");
            const std::int32_t result = shutdown_();
            tracer_->host_trace(u".NET Core host is down: %d", result);
        }
        domain_ready_ = false;
    }
    library_.unload();
    exe_path_.clear();
    netcore_dir_.clear();
    assembly_dirs_.clear();
}

void ClrHost::forget_start() noexcept
{
    library_.unload();
    initialize_ = nullptr;
    create_delegate_ = nullptr;
    shutdown_ = nullptr;
    is_domain_initialized_ = nullptr;
    domain_ready_ = false;
}

std::int32_t ClrHost::create_delegate(const char *assembly, const char *type, const char *method,
                                      void **delegate) const noexcept
{
    if (create_delegate_ == nullptr)
        return clr_host_not_started;
    return create_delegate_(assembly, type, method, delegate);
}

ClrHost &get_clr_host() noexcept
{
    // The host is the first of the module's process-wide objects, so it is destroyed last: every
    // table and wrapper that calls into .NET is gone before the runtime shuts down.
    static HostTracer tracer(system_platform());
    static ClrHost host(system_platform(), tracer);
    return host;
}

ClrHostRequest get_clr_host(bool debug, std::u16string_view suffix, std::optional<std::u16string_view> netcore_dir,
                            std::optional<std::u16string_view> assembly_dir) noexcept
{
    ClrHostRequest request;
    ClrHost &host = get_clr_host();
    if (host.ensure_started({debug, suffix, netcore_dir, assembly_dir}, request.error))
        request.host = &host;
    return request;
}

} // namespace kalvero
