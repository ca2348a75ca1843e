#include "standin/interop/conversion_record.h"

#include <cstdio>

#include "standin/runtime/utf_text.h"

namespace standin {
namespace {

class JsonLine {
public:
    void raw(std::string_view text) { text_ += text; }

    void string(std::u32string_view points)
    {
        text_ += '"';
        for (const char32_t point : points) {
            if (point == U'"' || point == U'\\') {
                text_ += '\\';
                text_ += static_cast<char>(point);
            } else if (point < 0x20 || (point >= 0xD800 && point <= 0xDFFF)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(point));
                text_ += escape;
            } else {
                text_ += utf8_of(std::u32string_view(&point, 1));
            }
        }
        text_ += '"';
    }

    void string(std::string_view utf8) { string(stored_string_from_utf8(utf8).points); }

    // "key": with the separator before it unless it opens its object.
    void key(std::string_view name, bool first = false)
    {
        if (!first)
            text_ += ',';
        string(name);
        text_ += ':';
    }

    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

void write_options(JsonLine &json, const LibraryObject &options)
{
    json.raw("{");
    json.key("type", true);
    json.string(options.cls.net_name);
    std::size_t slot = 0;
    std::vector<const LibraryClass *> levels;
    for (const LibraryClass *level = &options.cls; level != nullptr; level = level->base)
        levels.insert(levels.begin(), level);
    for (const LibraryClass *level : levels) {
        for (const PropertyDescription &property : level->properties) {
            const PropertyValue &value = options.values[slot++];
            json.key(property.net_name);
            if (property.kind != ValueKind::Object) {
                json.string(value_text(property, value));
                continue;
            }
            const StandinRuntimeServices *services = attached_runtime();
            const StandinObject *kept =
                value.object.get() != 0 && services != nullptr ? services->find_object(value.object.get()) : nullptr;
            if (kept == nullptr) {
                json.raw("null");
                continue;
            }
            const auto nested = std::dynamic_pointer_cast<LibraryObject>(state_of(*kept));
            if (nested != nullptr) {
                write_options(json, *nested);
            } else {
                json.raw("{");
                json.key("type", true);
                json.string(std::string_view(kept->type_name));
                json.raw("}");
            }
        }
    }
    json.raw("}");
}

}  // namespace

std::string record_text(const ConversionRecord &record)
{
    JsonLine json;
    json.raw("{");
    json.key("class", true);
    json.string(record.class_name);
    json.key("overload");
    json.string(record.overload);
    json.key("format");
    json.string(record.format);
    json.key("inputs");
    json.raw("[");
    for (std::size_t i = 0; i < record.inputs.size(); ++i) {
        if (i > 0)
            json.raw(",");
        json.string(std::u32string_view(record.inputs[i]));
    }
    json.raw("]");
    json.key("output");
    json.string(std::u32string_view(record.output));
    json.key("options");
    if (record.options != nullptr)
        write_options(json, *record.options);
    else
        json.raw("null");
    json.key("slides");
    json.raw("[");
    for (std::size_t i = 0; i < record.slides.size(); ++i) {
        const Slide &slide = record.slides[i];
        json.raw(i > 0 ? ",{" : "{");
        json.key("text", true);
        json.string(slide.text);
        json.key("master");
        json.string(slide.master);
        json.key("layout");
        json.string(slide.layout);
        json.key("notes");
        json.string(slide.notes);
        json.key("comments");
        json.string(slide.comments);
        json.raw("}");
    }
    json.raw("]}\n");
    return json.take();
}

}  // namespace standin
