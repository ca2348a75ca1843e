// What the runtime asks of the assembly: attach, then one resolve per delegate, by the .NET names
// of the type and the method. The classes come from the registry; nothing here knows them.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "standin/interop/dotnet_class.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"
#include "standin/runtime/settings.h"
#include "standin/runtime/standin_runtime.h"

namespace standin {

namespace {

struct ListedAnswer {
    long long value;
    bool after_work;
};

// The answer that KALVERO_STANDIN_ANSWER gives `key` ("Type::Method"), if it lists it well formed:
// VALUE, or after:VALUE.
std::optional<ListedAnswer> listed_answer(std::string_view key)
{
    const auto setting = setting_text("KALVERO_STANDIN_ANSWER");
    if (!setting)
        return std::nullopt;
    std::string_view rest = *setting;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        if (entry.size() > key.size() && entry.substr(0, key.size()) == key && entry[key.size()] == '=') {
            std::string number(entry.substr(key.size() + 1));
            const bool after_work = number.rfind("after:", 0) == 0;
            if (after_work)
                number.erase(0, 6);
            char *end = nullptr;
            const long long answer = std::strtoll(number.c_str(), &end, 0);
            if (number.empty() || *end != '\0')
                return std::nullopt;
            return ListedAnswer{answer, after_work};
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return std::nullopt;
}

}  // namespace

const MethodSettings &current_settings(MethodSettings &settings, const char *type, const char *method)
{
    const std::uint64_t generation = settings_generation();
    if (settings.generation == generation)
        return settings;
    const std::optional<ListedAnswer> answer = listed_answer(method_key(type, method));
    settings = MethodSettings{
        .generation = generation,
        .returns = setting_lists_method("KALVERO_STANDIN_RETURN", type, method),
        .throws = setting_lists_method("KALVERO_STANDIN_THROW", type, method),
        .answers = answer.has_value(),
        .answers_after_work = answer.has_value() && answer->after_work,
        .answer = answer.has_value() ? answer->value : 0,
    };
    return settings;
}

void throw_as_requested(const char *type, const char *method)
{
    const std::string key = method_key(type, method);
    log_event("interop", "throw", {{"method", key}});
    raise_dotnet_exception("System.InvalidOperationException", "Failure requested for " + key + ".");
}

void log_requested_answer(const char *type, const char *method, const MethodSettings &asked)
{
    if (logging_enabled())
        log_event("interop", asked.answers_after_work ? "answer_after" : "answer",
                  {{"method", method_key(type, method)}, {"value", std::to_string(asked.answer)}});
}

void raise_internal_failure(const char *type, const char *method)
{
    raise_dotnet_exception("System.OutOfMemoryException", "Insufficient memory in " + method_key(type, method) + ".");
}

}  // namespace standin

#define ASSEMBLY_EXPORT extern "C" __attribute__((visibility("default")))

ASSEMBLY_EXPORT void standin_assembly_attach(const StandinRuntimeServices *services)
{
    standin::attach_runtime(services);
}

ASSEMBLY_EXPORT int32_t standin_assembly_resolve(const char *type, const char *method, void **entry)
{
    if (type == nullptr || method == nullptr || entry == nullptr)
        return STANDIN_E_POINTER;
    for (const standin::DotnetClass *dotnet_class : standin::dotnet_classes()) {
        if (dotnet_class->type_name != type)
            continue;
        for (const standin::DotnetMethod &row : dotnet_class->methods) {
            if (row.name == method) {
                *entry = row.entry;
                return 0;
            }
        }
        return STANDIN_E_MISSING_METHOD;
    }
    return STANDIN_E_TYPE_LOAD;
}
