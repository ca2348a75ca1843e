#include "standin/interop/library_objects.h"

#include <climits>
#include <cstdio>

#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/utf_text.h"

namespace standin {
namespace {

// Every class whose objects the library makes, and their bases.
constexpr const LibraryClass *kClassesWithObjects[] = {
    &kConverterOptions,     &kHandoutViewOptions,   &kHtmlConverterOptions, &kImageConverterOptions,
    &kNotesCommentsViewOptions, &kPdfConverterOptions, &kSlidesViewOptions, &kSvgConverterOptions,
    &kTiffConverterOptions, &kSlideText,            &kSlideTextArray,
};

std::u32string ascii(std::string_view text)
{
    return std::u32string(text.begin(), text.end());
}

std::u32string number_text(std::string_view prefix, long long number)
{
    return ascii(std::string(prefix) + std::to_string(number));
}

}  // namespace

OwnedHandle &OwnedHandle::operator=(OwnedHandle &&other) noexcept
{
    if (this != &other) {
        OwnedHandle old(std::move(*this));
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

OwnedHandle::~OwnedHandle()
{
    const StandinRuntimeServices *services = attached_runtime();
    if (handle_ != 0 && services != nullptr)
        services->free_object(handle_, "presentation_library");
}

StoredString stored_string_from_utf8(std::string_view utf8)
{
    const std::u16string units = utf8_to_utf16(utf8);
    StoredString made;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        made.points.push_back(point);
        if (point > 0xFFFF)
            made.char_width = 4;
        else if (point > 0xFF && made.char_width < 2)
            made.char_width = 2;
    }
    return made;
}

LibraryObject::LibraryObject(const LibraryClass &of) : cls(of), values(slot_count(of))
{
    for (const LibraryClass *level = &of; level != nullptr; level = level->base) {
        const std::size_t first = first_slot(*level);
        for (std::size_t i = 0; i < level->properties.size(); ++i) {
            const PropertyDescription &property = level->properties[i];
            PropertyValue &value = values[first + i];
            if (property.kind == ValueKind::Single)
                value.single = static_cast<float>(property.initial);
            else
                value.number = static_cast<int64_t>(property.initial);
        }
    }
}

int32_t LibraryReference::hash(clr_handle, const StandinObject &) const
{
    return static_cast<int32_t>(static_cast<uint32_t>(state_->origin) * 0x9E3779B1u);
}

bool LibraryReference::equals(clr_handle, const StandinObject &, clr_handle, const StandinObject &other) const
{
    const auto *reference = dynamic_cast<const LibraryReference *>(value_of(other));
    return reference != nullptr && reference->state_ == state_;
}

const LibraryClass *library_class_named(std::string_view net_name)
{
    for (const LibraryClass *cls : kClassesWithObjects)
        if (cls->net_name == net_name)
            return cls;
    return nullptr;
}

bool assignable_to(std::string_view type_name, const LibraryClass &cls)
{
    for (const LibraryClass *level = library_class_named(type_name); level != nullptr; level = level->base)
        if (level == &cls)
            return true;
    return false;
}

std::shared_ptr<LibraryState> state_of(const StandinObject &object)
{
    const auto *reference = dynamic_cast<const LibraryReference *>(value_of(object));
    return reference != nullptr ? reference->state() : nullptr;
}

clr_handle new_library_object(const LibraryClass &cls, std::shared_ptr<LibraryState> state, bool handed_out)
{
    LibraryState *made_state = state.get();
    const clr_handle made =
        new_dotnet_object(cls.net_name, cls.type_id, std::make_unique<LibraryReference>(std::move(state)), handed_out);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    made_state->origin = made;
    return made;
}

clr_handle new_reference(clr_handle handle, bool handed_out)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const std::string type_name = object->type_name;
    const clr_type_id type_id = object->type_id;
    std::shared_ptr<LibraryState> state = state_of(*object);
    const clr_handle made = new_dotnet_object(
        type_name, type_id, state != nullptr ? std::make_unique<LibraryReference>(std::move(state)) : nullptr,
        handed_out);
    if (made == 0)
        raise_table_full();
    return made;
}

std::shared_ptr<LibraryObject> library_object_or_raise(clr_handle handle, const LibraryClass &cls)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return nullptr;
    if (!assignable_to(object->type_name, cls)) {
        raise_invalid_cast(object->type_name, cls.net_name);
        return nullptr;
    }
    auto library_object = std::dynamic_pointer_cast<LibraryObject>(state_of(*object));
    if (library_object == nullptr)
        raise_dotnet_exception("System.NotSupportedException",
                               "The object " + std::to_string(handle) + " was not made by the presentation library.");
    return library_object;
}

std::u32string value_text(const PropertyDescription &property, const PropertyValue &value)
{
    switch (property.kind) {
    case ValueKind::Bool:
        return number_text("bool:", value.number);
    case ValueKind::UInt8:
        return number_text("uint8:", value.number);
    case ValueKind::Int32:
        return number_text("int32:", value.number);
    case ValueKind::UInt32:
        return number_text("uint32:", value.number);
    case ValueKind::Enum:
        return number_text("enum:", value.number);
    case ValueKind::Single: {
        char text[40];
        std::snprintf(text, sizeof text, "single:%.17g", static_cast<double>(value.single));
        return ascii(text);
    }
    case ValueKind::Color: {
        char text[32];
        std::snprintf(text, sizeof text, "color:%016llX", static_cast<unsigned long long>(value.color));
        return ascii(text);
    }
    case ValueKind::Object:
        return number_text("object:", static_cast<long long>(value.arrived));
    case ValueKind::String:
        if (!value.string)
            return U"null";
        return ascii("string:w" + std::to_string(value.string->char_width) + ":len" +
                     std::to_string(value.string->points.size()) + ":") +
               value.string->points;
    }
    return {};
}

std::optional<StoredString> read_string_view(const StringView &view, bool *malformed)
{
    *malformed = false;
    if (view.length == -1)
        return std::nullopt;
    const int32_t width = view.char_width;
    if (view.length < 0 || (width != 1 && width != 2 && width != 4) || (view.data == nullptr && view.length > 0)) {
        *malformed = true;
        return std::nullopt;
    }
    StoredString made;
    made.char_width = width;
    made.points.reserve(static_cast<std::size_t>(view.length));
    for (int32_t i = 0; i < view.length; ++i) {
        char32_t point;
        if (width == 1)
            point = static_cast<const uint8_t *>(view.data)[i];
        else if (width == 2)
            point = static_cast<const uint16_t *>(view.data)[i];
        else
            point = static_cast<const uint32_t *>(view.data)[i];
        if (point > 0x10FFFF) {
            *malformed = true;
            return std::nullopt;
        }
        made.points.push_back(point);
    }
    return made;
}

std::u32string view_text(const StringView *view)
{
    if (view == nullptr)
        return U"none";
    bool malformed = false;
    const std::optional<StoredString> string = read_string_view(*view, &malformed);
    if (malformed)
        return U"malformed";
    PropertyValue value;
    value.string = string;
    return value_text(describe::text(""), value);
}

std::string utf8_of(std::u32string_view points)
{
    std::string made;
    for (const char32_t point : points) {
        if (point < 0x80) {
            made += static_cast<char>(point);
        } else if (point < 0x800) {
            made += static_cast<char>(0xC0 | (point >> 6));
            made += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            made += static_cast<char>(0xE0 | (point >> 12));
            made += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            made += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            made += static_cast<char>(0xF0 | (point >> 18));
            made += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            made += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            made += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return made;
}

std::u16string utf16_of(std::u32string_view points)
{
    std::u16string made;
    for (const char32_t point : points) {
        if (point >= 0x10000) {
            made += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            made += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            made += static_cast<char16_t>(point);
        }
    }
    return made;
}

py_object new_py_string(const std::optional<StoredString> &string)
{
    const RegisteredCallbacks &callbacks = registered();
    if (!string) {
        const PyObjApiCallbacks *api = callbacks.obj_api;
        if (api == nullptr || api->get_none == nullptr || api->incref_object == nullptr) {
            raise_dotnet_exception("System.InvalidOperationException", "No object callbacks are registered.");
            return nullptr;
        }
        py_object none = api->get_none();
        api->incref_object(none);
        return none;
    }
    if (callbacks.build_py_str == nullptr) {
        raise_dotnet_exception("System.InvalidOperationException", "No str builder is registered.");
        return nullptr;
    }
    const std::u16string units = utf16_of(string->points);
    if (units.size() > INT_MAX) {
        raise_dotnet_exception("System.OutOfMemoryException", "The string is too long for a str.");
        return nullptr;
    }
    return callbacks.build_py_str(units.data(), static_cast<int32_t>(units.size()));
}

void raise_invalid_cast(std::string_view type_name, std::string_view target)
{
    raise_dotnet_exception("System.InvalidCastException", "Unable to cast object of type '" + std::string(type_name) +
                                                              "' to type '" + std::string(target) + "'.");
}

}  // namespace standin
