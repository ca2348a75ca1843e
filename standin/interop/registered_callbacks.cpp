#include "standin/interop/registered_callbacks.h"

#include <climits>
#include <string>

#include "standin/runtime/event_log.h"
#include "standin/runtime/utf_text.h"

namespace standin {

RegisteredCallbacks &registered()
{
    static RegisteredCallbacks callbacks{};
    return callbacks;
}

const std::string_view kSetterNames[9] = {
    "SetExceptionCallback",     "SetCatchAndClearErrorCallback",     "SetU16StrBuilderCallback",
    "SetPyStrBuilderCallback",  "SetPyUnraisableStrBuilderCallback", "SetPyBytesBuilderCallback",
    "SetPyObjApiCallbacks",     "SetPyStaticCallbacks",              "SetPyGenericCallbacks",
};

const void *registered_by_setter(std::string_view setter)
{
    const RegisteredCallbacks &r = registered();
    const void *const stored[9] = {
        reinterpret_cast<const void *>(r.raise_proxy_error),
        reinterpret_cast<const void *>(r.catch_and_clear_error),
        reinterpret_cast<const void *>(r.build_u16_string),
        reinterpret_cast<const void *>(r.build_py_str),
        reinterpret_cast<const void *>(r.build_py_str_unraisable),
        reinterpret_cast<const void *>(r.build_py_bytearray),
        r.obj_api,
        r.static_callbacks,
        r.generic_callbacks,
    };
    for (int i = 0; i < 9; ++i)
        if (kSetterNames[i] == setter)
            return stored[i];
    return nullptr;
}

py_object make_py_str(std::string_view utf8)
{
    const PyStrBuilderCallback build = registered().build_py_str;
    const std::u16string units = utf8_to_utf16(utf8);
    if (build == nullptr || units.size() > INT_MAX)
        return nullptr;
    return build(units.data(), static_cast<int32_t>(units.size()));
}

NativeU16String *make_u16_string(std::string_view utf8)
{
    const U16StrBuilderCallback build = registered().build_u16_string;
    const std::u16string units = utf8_to_utf16(utf8);
    if (build == nullptr || units.size() > INT_MAX)
        return nullptr;
    return build(units.data(), static_cast<int32_t>(units.size()));
}

bool raise_dotnet_exception(std::string_view type_name, std::string_view message)
{
    const RaiseProxyErrorCallback raise = registered().raise_proxy_error;
    log_event("interop", "exception",
              {{"type", type_name}, {"message", message}, {"delivered", raise != nullptr ? "1" : "0"}});
    if (raise == nullptr)
        return false;
    // A text that could not be made goes as null, and so does the second after a failed first
    // (its error is pending); the callback consumes whatever it is given.
    py_object first = make_py_str(type_name);
    py_object second = first != nullptr ? make_py_str(message) : nullptr;
    raise(first, second);
    return true;
}

}  // namespace standin
