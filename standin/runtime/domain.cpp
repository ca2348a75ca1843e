// The application domain of the stand-in runtime and delegate creation.
//
// One domain at most: initialize creates it (unless KALVERO_STANDIN_INIT_RC makes it refuse),
// shutdown ends it. create_delegate finds the assembly file <assembly>.so in the ';'-separated
// folders of the domain's APP_PATHS, loads it once, hands it the runtime services and asks it for
// the method by its .NET type and method names.
#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "standin/runtime/event_log.h"
#include "standin/runtime/handle_table.h"
#include "standin/runtime/settings.h"
#include "standin/runtime/standin_runtime.h"

namespace standin {
namespace {

struct Assembly {
    std::string name;
    standin_assembly_resolve_fn resolve;
};

struct Domain {
    std::mutex mutex;
    bool up = false;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<Assembly> assemblies;  // loaded once, kept for the process
};

// Never destroyed, like the handle table: the module's teardown may shut down late at exit.
Domain &domain()
{
    static Domain *const instance = new Domain;
    return *instance;
}

std::string_view text_or_empty(const char *text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

std::string_view property(const Domain &d, std::string_view name)
{
    for (const auto &[key, value] : d.properties)
        if (key == name)
            return value;
    return {};
}

bool is_file(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string find_assembly_file(const Domain &d, std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos)
        return {};
    std::string_view rest = property(d, "APP_PATHS");
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        std::string folder(rest.substr(0, semicolon));
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        if (folder.empty())
            continue;
        if (folder.back() != '/')
            folder += '/';
        std::string path = folder + std::string(name) + ".so";
        if (is_file(path))
            return path;
    }
    return {};
}

// The assembly of that name, loaded now if it is not yet; null with *rc set when it cannot be.
const Assembly *load_assembly(Domain &d, std::string_view name, int32_t *rc)
{
    for (const Assembly &assembly : d.assemblies)
        if (assembly.name == name)
            return &assembly;
    const std::string path = find_assembly_file(d, name);
    if (path.empty()) {
        *rc = STANDIN_E_FILE_NOT_FOUND;
        return nullptr;
    }
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char *error = ::dlerror();
        log_event("runtime", "assembly_load",
                  {{"name", name}, {"path", path}, {"result", "bad_image"}, {"error", text_or_empty(error)}});
        *rc = STANDIN_E_BAD_IMAGE;
        return nullptr;
    }
    auto attach = reinterpret_cast<standin_assembly_attach_fn>(::dlsym(library, "standin_assembly_attach"));
    auto resolve = reinterpret_cast<standin_assembly_resolve_fn>(::dlsym(library, "standin_assembly_resolve"));
    if (attach == nullptr || resolve == nullptr) {
        log_event("runtime", "assembly_load",
                  {{"name", name}, {"path", path}, {"result", "bad_image"}, {"error", "no assembly exports"}});
        ::dlclose(library);
        *rc = STANDIN_E_BAD_IMAGE;
        return nullptr;
    }
    attach(&runtime_services());
    log_event("runtime", "assembly_load", {{"name", name}, {"path", path}, {"result", "ok"}});
    d.assemblies.push_back({std::string(name), resolve});
    return &d.assemblies.back();
}

const char *resolve_result_name(int32_t rc)
{
    switch (rc) {
    case 0: return "ok";
    case STANDIN_E_POINTER: return "null_argument";
    case STANDIN_E_INVALID_OPERATION: return "no_domain";
    case STANDIN_E_FILE_NOT_FOUND: return "no_assembly";
    case STANDIN_E_BAD_IMAGE: return "bad_image";
    case STANDIN_E_TYPE_LOAD: return "no_type";
    case STANDIN_E_MISSING_METHOD: return "no_method";
    default: return "failed";
    }
}

int32_t check_properties(int32_t count, const char **names, const char **values)
{
    if (count < 0)
        return STANDIN_E_INVALIDARG;
    if (count > 0 && (names == nullptr || values == nullptr))
        return STANDIN_E_POINTER;
    for (int32_t i = 0; i < count; ++i)
        if (names[i] == nullptr || values[i] == nullptr)
            return STANDIN_E_INVALIDARG;
    return 0;
}

}  // namespace
}  // namespace standin

using namespace standin;

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

STANDIN_EXPORT int32_t standin_runtime_initialize(const char *exe_path, const char *domain_name,
                                                   int32_t property_count, const char **property_names,
                                                   const char **property_values)
{
    Domain &d = domain();
    std::lock_guard lock(d.mutex);
    int32_t rc = exe_path == nullptr || domain_name == nullptr
                     ? STANDIN_E_POINTER
                     : check_properties(property_count, property_names, property_values);
    const bool properties_valid = rc == 0;
    if (rc == 0 && d.up)
        rc = STANDIN_E_INVALID_OPERATION;
    if (rc == 0)
        rc = setting_code("KALVERO_STANDIN_INIT_RC", "runtime").value_or(0);
    if (rc == 0) {
        d.properties.clear();
        for (int32_t i = 0; i < property_count; ++i)
            d.properties.emplace_back(property_names[i], property_values[i]);
        d.up = true;
    }

    if (!logging_enabled())
        return rc;
    const std::string count = log_number(property_count);
    const std::string code = log_number(rc);
    std::vector<LogField> fields = {{"exe", text_or_empty(exe_path)},
                                    {"domain", text_or_empty(domain_name)},
                                    {"count", count},
                                    {"rc", code}};
    if (properties_valid)
        for (int32_t i = 0; i < property_count; ++i)
            fields.push_back({property_names[i], property_values[i]});
    log_event("runtime", "initialize", fields);
    return rc;
}

STANDIN_EXPORT int32_t standin_runtime_create_delegate(const char *assembly, const char *type,
                                                        const char *method, void **delegate)
{
    Domain &d = domain();
    std::lock_guard lock(d.mutex);
    int32_t rc = 0;
    const char *result = nullptr;
    if (assembly == nullptr || type == nullptr || method == nullptr || delegate == nullptr) {
        rc = STANDIN_E_POINTER;
    } else if (!d.up) {
        rc = STANDIN_E_INVALID_OPERATION;
    } else if (setting_lists_method("KALVERO_STANDIN_HIDE", type, method)) {
        // 0 would claim a delegate without giving one; the default code stands in for it.
        rc = setting_code("KALVERO_STANDIN_HIDE_RC", "runtime").value_or(STANDIN_E_MISSING_METHOD);
        if (rc == 0)
            rc = STANDIN_E_MISSING_METHOD;
        result = "hidden";
    } else if (const Assembly *loaded = load_assembly(d, assembly, &rc)) {
        void *entry = nullptr;
        rc = loaded->resolve(type, method, &entry);
        if (rc == 0 && entry == nullptr)
            rc = STANDIN_E_MISSING_METHOD;
        if (rc == 0)
            *delegate = entry;
    }
    if (logging_enabled())
        log_event("runtime", "create_delegate",
                  {{"assembly", text_or_empty(assembly)},
                   {"type", text_or_empty(type)},
                   {"method", text_or_empty(method)},
                   {"rc", log_number(rc)},
                   {"result", result != nullptr ? result : resolve_result_name(rc)}});
    return rc;
}

STANDIN_EXPORT int32_t standin_runtime_shutdown(void)
{
    Domain &d = domain();
    std::lock_guard lock(d.mutex);
    int32_t rc = STANDIN_E_INVALID_OPERATION;
    if (d.up) {
        d.up = false;
        d.properties.clear();
        rc = setting_code("KALVERO_STANDIN_SHUTDOWN_RC", "runtime").value_or(0);
    }
    if (logging_enabled())
        log_event("runtime", "shutdown", {{"rc", log_number(rc)}});
    return rc;
}

STANDIN_EXPORT int32_t standin_runtime_is_domain_initialized(void)
{
    Domain &d = domain();
    std::lock_guard lock(d.mutex);
    log_event("runtime", "is_domain_initialized", {{"result", d.up ? "1" : "0"}});
    return d.up ? 1 : 0;
}
