// The stand-in wrapper library kalvero.embed.coreclrwrap.so: loads the runtime library named by
// the host and forwards the four domain calls to it.
//
// Each build variant exports a subset of the five functions through its version script; the code
// is the same for all of them.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "standin/runtime/event_log.h"
#include "standin/runtime/settings.h"
#include "standin/runtime/standin_runtime.h"
#include "standin/runtime/utf_text.h"

namespace {

struct Runtime {
    standin_runtime_initialize_fn initialize = nullptr;
    standin_runtime_create_delegate_fn create_delegate = nullptr;
    standin_runtime_shutdown_fn shutdown = nullptr;
    standin_runtime_is_domain_initialized_fn is_domain_initialized = nullptr;
};

// Set once a runtime library was loaded; libraries are never unloaded, as a domain may be up.
std::mutex runtime_mutex;
Runtime runtime;

Runtime loaded_runtime()
{
    std::lock_guard lock(runtime_mutex);
    return runtime;
}

template <typename Fn>
bool find_export(void *library, const char *name, Fn *out)
{
    *out = reinterpret_cast<Fn>(::dlsym(library, name));
    return *out != nullptr;
}

// "" on success, else what went wrong.
std::string load_runtime(const std::string &path)
{
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char *error = ::dlerror();
        return error != nullptr ? error : "dlopen failed";
    }
    Runtime found;
    if (!find_export(library, "standin_runtime_initialize", &found.initialize) ||
        !find_export(library, "standin_runtime_create_delegate", &found.create_delegate) ||
        !find_export(library, "standin_runtime_shutdown", &found.shutdown) ||
        !find_export(library, "standin_runtime_is_domain_initialized", &found.is_domain_initialized)) {
        ::dlclose(library);
        return "not a stand-in runtime";
    }
    std::lock_guard lock(runtime_mutex);
    runtime = found;
    return {};
}

std::u16string_view zero_terminated(const clr_char16 *text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return {text, length};
}

}  // namespace

using standin::log_event;
using standin::log_number;

#define WRAP_EXPORT extern "C" __attribute__((visibility("default")))

WRAP_EXPORT int32_t coreclr_wrap_load(const clr_char16 *path)
{
    if (path == nullptr) {
        log_event("wrapper", "load", {{"path", ""}, {"rc", "0"}, {"error", "null path"}});
        return 0;
    }
    const auto utf8 = standin::utf16_to_system_path(zero_terminated(path));
    if (!utf8) {
        log_event("wrapper", "load", {{"path", ""}, {"rc", "0"}, {"error", "bad UTF-16"}});
        return 0;
    }
    // A forced 0 fails without loading; any other forced value is returned whatever the load did.
    const auto forced = standin::setting_code("KALVERO_STANDIN_LOAD_RC", "wrapper");
    std::string error;
    if (!forced || *forced != 0)
        error = load_runtime(*utf8);
    const int32_t rc = forced ? *forced : error.empty() ? 1 : 0;
    if (!standin::logging_enabled())
        return rc;
    if (error.empty())
        log_event("wrapper", "load", {{"path", *utf8}, {"rc", log_number(rc)}});
    else
        log_event("wrapper", "load", {{"path", *utf8}, {"rc", log_number(rc)}, {"error", error}});
    return rc;
}

WRAP_EXPORT int32_t coreclr_wrap_initialize(const char *exe_path_utf8, const char *domain_name,
                                            int32_t property_count, const char **property_names,
                                            const char **property_values)
{
    const Runtime r = loaded_runtime();
    if (r.initialize == nullptr) {
        if (standin::logging_enabled())
            log_event("wrapper", "initialize", {{"rc", log_number(STANDIN_E_FAIL)}, {"error", "no runtime loaded"}});
        return STANDIN_E_FAIL;
    }
    return r.initialize(exe_path_utf8, domain_name, property_count, property_names, property_values);
}

WRAP_EXPORT int32_t coreclr_wrap_create_delegate(const char *assembly, const char *type, const char *method,
                                                 void **delegate)
{
    const Runtime r = loaded_runtime();
    if (r.create_delegate == nullptr) {
        if (standin::logging_enabled())
            log_event("wrapper", "create_delegate",
                      {{"rc", log_number(STANDIN_E_FAIL)}, {"error", "no runtime loaded"}});
        return STANDIN_E_FAIL;
    }
    return r.create_delegate(assembly, type, method, delegate);
}

WRAP_EXPORT int32_t coreclr_wrap_shutdown(void)
{
    const Runtime r = loaded_runtime();
    if (r.shutdown == nullptr) {
        if (standin::logging_enabled())
            log_event("wrapper", "shutdown", {{"rc", log_number(STANDIN_E_FAIL)}, {"error", "no runtime loaded"}});
        return STANDIN_E_FAIL;
    }
    return r.shutdown();
}

WRAP_EXPORT int32_t coreclr_wrap_is_domain_initialized(void)
{
    const Runtime r = loaded_runtime();
    if (r.is_domain_initialized == nullptr) {
        log_event("wrapper", "is_domain_initialized", {{"result", "0"}, {"error", "no runtime loaded"}});
        return 0;
    }
    return r.is_domain_initialized();
}
