// Kalvero.Tamrix.Interop.ExchangeHost: takes the module's callbacks and service tables, names the
// .NET type of a handle and releases handles.
#include <string>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

constexpr DotnetName kType = "Kalvero.Tamrix.Interop.ExchangeHost";

template <typename T>
void store(T RegisteredCallbacks::*field, const char *setter, T value)
{
    registered().*field = value;
    log_event("interop", "register", {{"setter", setter}, {"value", value != nullptr ? "set" : "null"}});
}

// Logged, so that a test can count how often the module asks for a type name.
NativeU16String *get_type_name(clr_handle handle)
{
    if (logging_enabled())
        log_event("interop", "GetTypeName", {{"handle", log_number(static_cast<long long>(handle))}});
    return type_name_of(handle);
}

void set_exception_callback(RaiseProxyErrorCallback callback)
{
    store(&RegisteredCallbacks::raise_proxy_error, "SetExceptionCallback", callback);
}

void set_catch_and_clear_error_callback(CatchAndClearErrorCallback callback)
{
    store(&RegisteredCallbacks::catch_and_clear_error, "SetCatchAndClearErrorCallback", callback);
}

void set_u16_str_builder_callback(U16StrBuilderCallback callback)
{
    store(&RegisteredCallbacks::build_u16_string, "SetU16StrBuilderCallback", callback);
}

void set_py_str_builder_callback(PyStrBuilderCallback callback)
{
    store(&RegisteredCallbacks::build_py_str, "SetPyStrBuilderCallback", callback);
}

void set_py_unraisable_str_builder_callback(PyStrBuilderCallback callback)
{
    store(&RegisteredCallbacks::build_py_str_unraisable, "SetPyUnraisableStrBuilderCallback", callback);
}

void set_py_bytes_builder_callback(PyBytesBuilderCallback callback)
{
    store(&RegisteredCallbacks::build_py_bytearray, "SetPyBytesBuilderCallback", callback);
}

void set_py_obj_api_callbacks(const PyObjApiCallbacks *table)
{
    store(&RegisteredCallbacks::obj_api, "SetPyObjApiCallbacks", table);
}

void set_py_static_callbacks(const PyStaticCallbacks *table)
{
    store(&RegisteredCallbacks::static_callbacks, "SetPyStaticCallbacks", table);
}

void set_py_generic_callbacks(const PyGenericCallbacks *table)
{
    store(&RegisteredCallbacks::generic_callbacks, "SetPyGenericCallbacks", table);
}

void init_services()
{
    if (!logging_enabled())
        return;
    std::string missing;
    for (std::string_view setter : kSetterNames) {
        if (registered_by_setter(setter) != nullptr)
            continue;
        if (!missing.empty())
            missing += ',';
        missing += setter;
    }
    log_event("interop", "InitServices", {{"missing", missing}});
}

void free_pending_args()
{
    log_event("interop", "FreePendingArgs");
}

void free_instance(clr_handle handle)
{
    const StandinRuntimeServices *services = attached_runtime();
    const StandinFreeResult result =
        services != nullptr ? services->free_object(handle, "FreeInstance") : STANDIN_FREE_UNKNOWN;
    if (logging_enabled())
        log_event("interop", "FreeInstance",
                  {{"handle", log_number(static_cast<long long>(handle))},
                   {"result", standin_free_result_name(result)}});
}

void box_stc_target()
{
    log_event("interop", "BoxStcTarget");
}

const DotnetMethod methods[] = {
    dotnet_method<kType, "GetTypeName", get_type_name>(),
    dotnet_method<kType, "SetExceptionCallback", set_exception_callback>(),
    dotnet_method<kType, "SetCatchAndClearErrorCallback", set_catch_and_clear_error_callback>(),
    dotnet_method<kType, "SetU16StrBuilderCallback", set_u16_str_builder_callback>(),
    dotnet_method<kType, "SetPyStrBuilderCallback", set_py_str_builder_callback>(),
    dotnet_method<kType, "SetPyUnraisableStrBuilderCallback", set_py_unraisable_str_builder_callback>(),
    dotnet_method<kType, "SetPyBytesBuilderCallback", set_py_bytes_builder_callback>(),
    dotnet_method<kType, "SetPyObjApiCallbacks", set_py_obj_api_callbacks>(),
    dotnet_method<kType, "SetPyStaticCallbacks", set_py_static_callbacks>(),
    dotnet_method<kType, "SetPyGenericCallbacks", set_py_generic_callbacks>(),
    dotnet_method<kType, "FreePendingArgs", free_pending_args>(),
    dotnet_method<kType, "FreeInstance", free_instance>(),
    dotnet_method<kType, "InitServices", init_services>(),
    dotnet_method<kType, "BoxStcTarget", box_stc_target>(),
};

}  // namespace

const DotnetClass exchange_host_class = {kType.text, methods};

}  // namespace standin
