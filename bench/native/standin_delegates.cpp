#include "bench/native/standin_delegates.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace bench {

namespace {

constexpr const char wrapper_file_name[] = "kalvero.embed.coreclrwrap.so";

// The wrapper has no SONAME, so dlopen finds a loaded copy by its full path only: look the path up
// among the loaded objects by base name, as the module's own host does.
int find_wrapper(dl_phdr_info *info, size_t, void *found)
{
    const char *path = info->dlpi_name;
    if (path == nullptr || *path == '\0')
        return 0;
    const char *slash = std::strrchr(path, '/');
    const char *base = slash != nullptr ? slash + 1 : path;
    if (std::strcmp(base, wrapper_file_name) != 0)
        return 0;
    *static_cast<std::string *>(found) = path;
    return 1;
}

coreclr_wrap_create_delegate_fn wrapper_create_delegate(std::string &error)
{
    static coreclr_wrap_create_delegate_fn create = nullptr;
    if (create != nullptr)
        return create;
    void *library = dlopen(wrapper_file_name, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        std::string path;
        dl_iterate_phdr(find_wrapper, &path);
        if (!path.empty())
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    if (library == nullptr) {
        error = std::string(wrapper_file_name) + " is not loaded: import kalvero first";
        return nullptr;
    }
    create = reinterpret_cast<coreclr_wrap_create_delegate_fn>(dlsym(library, "coreclr_wrap_create_delegate"));
    if (create == nullptr)
        error = std::string(wrapper_file_name) + " has no coreclr_wrap_create_delegate";
    return create;
}

}  // namespace

void *standin_delegate(const char *type, const char *method, std::string &error)
{
    const coreclr_wrap_create_delegate_fn create = wrapper_create_delegate(error);
    if (create == nullptr)
        return nullptr;
    void *entry = nullptr;
    const int32_t code = create(interop_assembly, type, method, &entry);
    if (code != 0 || entry == nullptr) {
        error = std::string(type) + "::" + method + ": create_delegate answered " + std::to_string(code);
        return nullptr;
    }
    return entry;
}

}  // namespace bench
