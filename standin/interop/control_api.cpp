// The control API for tests, loaded with ctypes.PyDLL from the assembly the runtime already
// loaded: the interpreter lock stays held while these call the module's callbacks.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "standin/interop/control_results.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/library_objects.h"
#include "standin/interop/object_answers.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/interop/slide_texts.h"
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
    if (logging_enabled())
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
// negative count); a callback that is not registered answers null (RuntimeError), or -1.
CONTROL_EXPORT py_object standin_control_build_str(const clr_char16 *units, int32_t count)
{
    const PyStrBuilderCallback build = registered().build_py_str;
    return answer_with_error(build != nullptr ? build(units, count) : nullptr, "build_str");
}

// The unraisable builder's own answer, whose failure is null with nothing pending (the error went
// to the hook): declare it c_void_p in ctypes to see one.
CONTROL_EXPORT py_object standin_control_build_str_unraisable(const clr_char16 *units, int32_t count)
{
    const PyStrBuilderCallback build = registered().build_py_str_unraisable;
    return build != nullptr ? build(units, count) : nullptr;
}

CONTROL_EXPORT py_object standin_control_build_bytearray(const uint8_t *bytes, int32_t count)
{
    const PyBytesBuilderCallback build = registered().build_py_bytearray;
    return answer_with_error(build != nullptr ? build(bytes, count) : nullptr, "build_bytearray");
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

// ---- The generated classes (standin/README.md, "Generated classes") --------------------------

// The value text of an object's property ("int32:-5"): its length in bytes, the text written
// with a closing NUL when it fits; -1 when the handle, the object or the property is unknown.
CONTROL_EXPORT int32_t standin_control_option_value(clr_handle handle, const char *net_property, char *buffer,
                                                    int32_t size)
{
    const StandinRuntimeServices *services = attached_runtime();
    const StandinObject *object = services != nullptr ? services->find_object(handle) : nullptr;
    if (object == nullptr || net_property == nullptr)
        return -1;
    try {
        const auto state = std::dynamic_pointer_cast<LibraryObject>(state_of(*object));
        if (state == nullptr)
            return -1;
        for (const LibraryClass *level = &state->cls; level != nullptr; level = level->base) {
            const std::size_t index = property_index(*level, net_property);
            if (index == level->properties.size())
                continue;
            const std::string text =
                utf8_of(value_text(level->properties[index], state->values[first_slot(*level) + index]));
            if (text.size() > INT32_MAX - 1)
                return -1;
            if (buffer != nullptr && size > 0 && static_cast<std::size_t>(size) > text.size())
                std::memcpy(buffer, text.c_str(), text.size() + 1);
            return static_cast<int32_t>(text.size());
        }
    } catch (...) {
    }
    return -1;
}

// A new SlideText for the caller; null texts read as None.
CONTROL_EXPORT clr_handle standin_control_new_slide_text(const char *text, const char *master_text,
                                                         const char *layout_text, const char *notes_text,
                                                         const char *comments_text)
{
    try {
        SlideTexts texts;
        const char *const given[] = {text, master_text, layout_text, notes_text, comments_text};
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (given[i] != nullptr)
                texts[i] = given[i];
        return new_slide_text(texts, true);
    } catch (...) {
        return 0;
    }
}

// A new Kalvero.SlideText[] for the caller, with references of its own to the elements (0: a null
// element); 0 when an element is not a live SlideText.
CONTROL_EXPORT clr_handle standin_control_new_slide_text_array(const clr_handle *elements, int32_t count)
{
    const StandinRuntimeServices *services = attached_runtime();
    if (services == nullptr || count < 0 || (elements == nullptr && count > 0))
        return 0;
    try {
        std::vector<OwnedHandle> kept;
        for (int32_t i = 0; i < count; ++i) {
            if (elements[i] == 0) {
                kept.emplace_back();
                continue;
            }
            const StandinObject *element = services->find_object(elements[i]);
            if (element == nullptr || !assignable_to(element->type_name, kSlideText))
                return 0;
            kept.emplace_back(new_reference(elements[i], false));
            if (kept.back().get() == 0)
                return 0;
        }
        return new_slide_text_array(std::move(kept));
    } catch (...) {
        return 0;
    }
}
