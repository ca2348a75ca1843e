#include "standin/interop/collection_calls.h"

#include <charconv>
#include <string>
#include <vector>

#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/settings.h"

namespace standin {

void log_collection_call(std::string_view method, clr_handle handle, std::initializer_list<CallArgument> arguments,
                         const std::string *value)
{
    if (!logging_enabled())
        return;
    std::vector<std::string> numbers = {log_number(static_cast<long long>(handle))};
    for (const CallArgument &argument : arguments)
        numbers.push_back(log_number(argument.value));
    std::vector<LogField> fields = {{"method", method}, {"handle", numbers[0]}};
    for (std::size_t i = 0; i < arguments.size(); ++i)
        fields.push_back({arguments.begin()[i].key, numbers[i + 1]});
    if (value != nullptr)
        fields.push_back({"value", *value});
    log_event("interop", "collection", fields);
}

int32_t new_enumerator(std::shared_ptr<LibraryState> source, TypedHandle *enumerator)
{
    if (enumerator == nullptr) {
        raise_null_argument("enumerator");
        return -1;
    }
    const clr_handle made = new_dotnet_object(
        "System.Collections.Generic.IEnumerator`1", kEnumeratorTypeId,
        std::make_unique<LibraryReference>(std::make_shared<EnumeratorState>(std::move(source))), true);
    if (made == 0) {
        raise_table_full();
        return -1;
    }
    *enumerator = {made, kEnumeratorTypeId};
    return 0;
}

std::shared_ptr<EnumeratorState> enumerator_or_raise(clr_handle handle)
{
    return state_or_raise<EnumeratorState>(handle, "System.Collections.IEnumerator");
}

std::size_t move_next_throw_position()
{
    const std::optional<std::string_view> text = setting_text("KALVERO_STANDIN_MOVE_NEXT_THROW_AT");
    std::size_t position = 0;
    if (!text || std::from_chars(text->data(), text->data() + text->size(), position).ec != std::errc{})
        return static_cast<std::size_t>(-1);
    return position;
}

void raise_move_next_failure(std::size_t position)
{
    raise_dotnet_exception("System.InvalidOperationException",
                           "Enumeration failed at item " + std::to_string(position) + ".");
}

void raise_out_of_range(std::string_view name)
{
    raise_dotnet_exception("System.ArgumentOutOfRangeException",
                           "Index was out of range. Must be non-negative and less than the size of the "
                           "collection. (Parameter '" + std::string(name) + "')");
}

}  // namespace standin
