#include "host/dynamic_library.hpp"

#include <stdexcept>
#include <string>

namespace kalvero {

DynamicLibrary::DynamicLibrary(DynamicLibrary &&other) noexcept
    : platform_(other.platform_), module_handle_(other.module_handle_), loaded_by_us_(other.loaded_by_us_)
{
    other.module_handle_ = nullptr;
}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept
{
    if (this != &other) {
        unload();
        platform_ = other.platform_;
        module_handle_ = other.module_handle_;
        loaded_by_us_ = other.loaded_by_us_;
        other.module_handle_ = nullptr;
    }
    return *this;
}

DynamicLibrary DynamicLibrary::load(Platform &platform, const HostTracer &tracer, std::u16string_view path,
                                    std::u16string_view file_name)
{
    DynamicLibrary library;
    if (!library.try_load_library(platform, tracer, path, file_name))
        throw std::runtime_error("DynamicLibrary::load");
    return library;
}

bool DynamicLibrary::try_load_library(Platform &platform, const HostTracer &tracer, std::u16string_view path,
                                      std::u16string_view file_name)
{
    unload();
    platform_ = &platform;
    tracer.host_trace(u"Try get module...");
    if (ModuleHandle found = platform.find_loaded_library(file_name)) {
        module_handle_ = found;
        tracer.host_trace(u"Using existed module...");
        return true;
    }
    tracer.host_trace(u"No existed module...");
    if (ModuleHandle loaded = platform.load_library(path)) {
        module_handle_ = loaded;
        loaded_by_us_ = true;
        return true;
    }
    tracer.host_trace(u"No module...");
    tracer.host_trace(u"No: '%s'", path);
    return false;
}

void *DynamicLibrary::get_symbol(const char *name) const
{
    if (module_handle_ == nullptr)
        throw std::logic_error("Library was not opened!");
    void *address = platform_->find_symbol(module_handle_, name);
    if (address == nullptr)
        throw std::runtime_error(std::string("No such symbol: ") + name);
    return address;
}

void DynamicLibrary::unload() noexcept
{
    if (module_handle_ != nullptr && free_on_destroy_)
        platform_->release_library(module_handle_);
    module_handle_ = nullptr;
}

} // namespace kalvero
