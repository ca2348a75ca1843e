// The control API for tests, loaded with ctypes.PyDLL from the assembly the runtime already
// loaded: the interpreter lock stays held while these call the module's callbacks.
#include <memory>

#include "standin/interop/dotnet_objects.h"
#include "standin/interop/object_answers.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

using namespace standin;

#define CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

// A new object handed to the caller, who must release it (by wrapping it, or with
// standin_control_free_object); 0 when no runtime attached the assembly or the table is full.
CONTROL_EXPORT clr_handle standin_control_new_object(const char *type_name, uint32_t type_id)
{
    if (type_name == nullptr)
        return 0;
    clr_handle handle = 0;
    try {
        handle = new_dotnet_object(type_name, type_id, nullptr, true);
    } catch (...) {
        return 0;
    }
    log_event("interop", "control_new_object",
              {{"type", type_name},
               {"type_id", log_number(type_id)},
               {"handle", log_number(static_cast<long long>(handle))}});
    return handle;
}

// A StandinFreeResult; -1 when no runtime attached the assembly.
CONTROL_EXPORT int32_t standin_control_free_object(clr_handle handle)
{
    const StandinRuntimeServices *services = attached_runtime();
    return services != nullptr ? services->free_object(handle, "standin_control_free_object") : -1;
}

CONTROL_EXPORT uint32_t standin_control_live_objects(void)
{
    const StandinRuntimeServices *services = attached_runtime();
    return services != nullptr ? services->live_objects() : 0;
}

// -1 not live, 0 live, 1 live and disposed.
CONTROL_EXPORT int32_t standin_control_object_state(clr_handle handle)
{
    const StandinRuntimeServices *services = attached_runtime();
    const StandinObject *object = services != nullptr ? services->find_object(handle) : nullptr;
    return object == nullptr ? -1 : object->disposed != 0 ? 1 : 0;
}

// Raises a .NET exception through the registered callback: 1 when delivered, 0 when no exception
// callback is registered.
CONTROL_EXPORT int32_t standin_control_raise(const char *exception_type, const char *message)
{
    try {
        return raise_dotnet_exception(exception_type != nullptr ? exception_type : "",
                                      message != nullptr ? message : "")
                   ? 1
                   : 0;
    } catch (...) {
        return 0;
    }
}

// The exception callback called with exactly these texts, nulls included, which it consumes (hand
// over new references): 1 when delivered, 0 when no exception callback is registered.
CONTROL_EXPORT int32_t standin_control_raise_texts(py_object first, py_object second)
{
    const RaiseProxyErrorCallback raise = registered().raise_proxy_error;
    if (raise == nullptr)
        return 0;
    raise(first, second);
    return 1;
}

// What the named ExchangeHost setter stored; null when nothing (or a null) was registered.
CONTROL_EXPORT const void *standin_control_registered(const char *setter)
{
    return setter != nullptr ? registered_by_setter(setter) : nullptr;
}

// The registered callbacks, called with exactly the arguments given (so that a test may pass a
// negative count); a callback that is not registered answers null, or -1.
CONTROL_EXPORT py_object standin_control_build_str(const clr_char16 *units, int32_t count)
{
    const PyStrBuilderCallback build = registered().build_py_str;
    return build != nullptr ? build(units, count) : nullptr;
}

CONTROL_EXPORT py_object standin_control_build_str_unraisable(const clr_char16 *units, int32_t count)
{
    const PyStrBuilderCallback build = registered().build_py_str_unraisable;
    return build != nullptr ? build(units, count) : nullptr;
}

CONTROL_EXPORT py_object standin_control_build_bytearray(const uint8_t *bytes, int32_t count)
{
    const PyBytesBuilderCallback build = registered().build_py_bytearray;
    return build != nullptr ? build(bytes, count) : nullptr;
}

CONTROL_EXPORT int32_t standin_control_catch_and_clear_error(py_object *text, StringView *view)
{
    const CatchAndClearErrorCallback callback = registered().catch_and_clear_error;
    return callback != nullptr ? callback(text, view) : -1;
}

// A borrowed reference: declare the result c_void_p, not py_object, in ctypes.
CONTROL_EXPORT py_object standin_control_get_none(void)
{
    const PyObjApiCallbacks *api = registered().obj_api;
    return api != nullptr && api->get_none != nullptr ? api->get_none() : nullptr;
}

CONTROL_EXPORT void standin_control_incref(py_object object)
{
    const PyObjApiCallbacks *api = registered().obj_api;
    if (api != nullptr && api->incref_object != nullptr)
        api->incref_object(object);
}

CONTROL_EXPORT void standin_control_decref(py_object object)
{
    const PyObjApiCallbacks *api = registered().obj_api;
    if (api != nullptr && api->decref_object != nullptr)
        api->decref_object(object);
}

// Answers of ObjectHost for one object, in place of those of its type.
CONTROL_EXPORT void standin_control_set_hash(clr_handle handle, int32_t hash)
{
    answers_to_set(handle).hash = hash;
}

// ToStringOfObj answers text; a null text makes it answer 0 without raising.
CONTROL_EXPORT void standin_control_set_text(clr_handle handle, const char *text)
{
    ObjectAnswers &set = answers_to_set(handle);
    set.set_text = true;
    set.text = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// IsEqualsOfObj answers this byte whatever the other operand.
CONTROL_EXPORT void standin_control_set_equal(clr_handle handle, uint8_t equal)
{
    answers_to_set(handle).equal = equal;
}
