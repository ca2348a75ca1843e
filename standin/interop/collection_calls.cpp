#include "standin/interop/collection_calls.h"

#include <charconv>
#include <string>
#include <vector>

#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/settings.h"

namespace standin {

void log_collection_call(std::string_view method, clr_handle handle, std::initializer_list<LogNumber> arguments,
                         const std::string *value)
{
    const LogField shown = {"value", value != nullptr ? std::string_view(*value) : std::string_view()};
    log_method_call("interop", "collection", method, static_cast<long long>(handle), arguments,
                    value != nullptr ? &shown : nullptr);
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
