// The classes of the presentation library as the stand-in models them: each one's .NET name, type
// id, base class and properties with their defaults and the range that the library's setter
// accepts. The wrapper classes' tables (generated_options.cpp, generated_converters.cpp) find their
// properties here by .NET name at compile time, so that a misspelt accessor does not build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "host/interop_contract.h"

namespace standin {

enum class ValueKind : uint8_t { Bool, Int32, UInt8, UInt32, Single, Enum, String, Object, Color };

struct PropertyDescription {
    std::string_view net_name;
    ValueKind kind;
    double initial = 0;  // numbers; a string starts null, an object 0, a colour 8 zero bytes
    bool checked = false;
    double min = 0;
    double max = 0;
    bool exclusive = false;  // min and max themselves are refused (the float properties)
    const struct LibraryClass *target = nullptr;  // an object's declared class
};

struct LibraryClass {
    std::string_view net_name;  // "Kalvero." and the class name
    clr_type_id type_id;
    const LibraryClass *base;
    std::span<const PropertyDescription> properties;  // its own, in table order
    // The number of properties it inherits: an object holds the values of its base class's
    // properties first, then its own. Kept apart from base so that compile-time lookups compare
    // no pointers (which the sanitizers' checks would not allow).
    std::size_t inherited = 0;

    constexpr std::string_view short_name() const { return net_name.substr(8); }
};

constexpr std::size_t first_slot(const LibraryClass &cls)
{
    return cls.inherited;
}

constexpr std::size_t slot_count(const LibraryClass &cls)
{
    return cls.inherited + cls.properties.size();
}

// A class with a base: its objects hold the base's property values first.
constexpr LibraryClass derived_class(std::string_view net_name, clr_type_id type_id, const LibraryClass &base,
                                     std::span<const PropertyDescription> properties)
{
    return {net_name, type_id, &base, properties, slot_count(base)};
}

namespace describe {

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kUInt32Max = std::numeric_limits<uint32_t>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr PropertyDescription flag(std::string_view name, bool initial)
{
    return {name, ValueKind::Bool, initial ? 1.0 : 0.0};
}
constexpr PropertyDescription enumeration(std::string_view name, int32_t initial)
{
    return {name, ValueKind::Enum, static_cast<double>(initial)};
}
constexpr PropertyDescription text(std::string_view name)
{
    return {name, ValueKind::String};
}
constexpr PropertyDescription number(std::string_view name, ValueKind kind, double initial, double min, double max)
{
    return {name, kind, initial, true, min, max};
}
constexpr PropertyDescription positive_single(std::string_view name, double initial)
{
    return {name, ValueKind::Single, initial, true, 0, kInfinity, true};
}

}  // namespace describe

// ---- The option classes --------------------------------------------------------------------

inline constexpr LibraryClass kSlidesViewOptions = {"Kalvero.SlidesViewOptions", 96, nullptr, {}};

inline constexpr PropertyDescription kConverterOptionsProperties[] = {
    {"SlidesViewOptions", ValueKind::Object, 0, false, 0, 0, false, &kSlidesViewOptions},
    describe::text("DefaultRegularFont"),
};
inline constexpr LibraryClass kConverterOptions = {"Kalvero.ConverterOptions", 80, nullptr,
                                                   kConverterOptionsProperties};

inline constexpr PropertyDescription kHandoutViewOptionsProperties[] = {
    describe::enumeration("Handout", 3),
    describe::flag("PrintSlideNumbers", true),
    describe::flag("PrintFrameSlide", true),
    describe::flag("PrintComments", false),
};
inline constexpr LibraryClass kHandoutViewOptions =
    derived_class("Kalvero.HandoutViewOptions", 81, kSlidesViewOptions, kHandoutViewOptionsProperties);

inline constexpr PropertyDescription kHtmlConverterOptionsProperties[] = {
    describe::flag("ShowHiddenSlides", false),
    describe::flag("SaveSlideInSVGFormat", false),
    describe::positive_single("SlideImageScale", 1),
    describe::number("JpegQuality", ValueKind::UInt8, 95, 0, 100),
    describe::enumeration("PicturesCompression", 0),
    describe::flag("DeletePicturesCroppedAreas", false),
};
inline constexpr LibraryClass kHtmlConverterOptions =
    derived_class("Kalvero.HtmlConverterOptions", 82, kConverterOptions, kHtmlConverterOptionsProperties);

inline constexpr PropertyDescription kImageConverterOptionsProperties[] = {
    describe::number("ImageWidth", ValueKind::Int32, 0, 0, describe::kInt32Max),
    describe::number("ImageHeight", ValueKind::Int32, 0, 0, describe::kInt32Max),
    describe::positive_single("ImageScale", 1),
};
inline constexpr LibraryClass kImageConverterOptions =
    derived_class("Kalvero.ImageConverterOptions", 83, kConverterOptions, kImageConverterOptionsProperties);

inline constexpr PropertyDescription kNotesCommentsViewOptionsProperties[] = {
    describe::enumeration("NotesPosition", 0),
    describe::enumeration("CommentsPosition", 0),
    {"CommentsAreaColor", ValueKind::Color},
    describe::number("CommentsAreaWidth", ValueKind::Int32, 200, 0, describe::kInt32Max),
    describe::flag("ShowCommentsByNoAuthor", false),
};
inline constexpr LibraryClass kNotesCommentsViewOptions =
    derived_class("Kalvero.NotesCommentsViewOptions", 84, kSlidesViewOptions, kNotesCommentsViewOptionsProperties);

inline constexpr PropertyDescription kPdfConverterOptionsProperties[] = {
    describe::flag("ShowHiddenSlides", false),
    describe::enumeration("ComplianceLevel", 0),
    describe::flag("UseFlatTextCompression", false),
    describe::flag("EmbedTrueTypeFontsForASCII", true),
    describe::flag("EmbedFullFonts", false),
    describe::flag("RasterizeUnsupportedFontStyles", false),
    describe::flag("BestImagesCompressionRatio", false),
    describe::number("JpegQuality", ValueKind::UInt8, 100, 0, 100),
    describe::flag("SaveMetafilesAsPng", true),
    describe::positive_single("SufficientResolution", 96),
    describe::text("Password"),
    describe::flag("IncludeOleData", false),
};
inline constexpr LibraryClass kPdfConverterOptions =
    derived_class("Kalvero.PdfConverterOptions", 85, kConverterOptions, kPdfConverterOptionsProperties);

inline constexpr PropertyDescription kSvgConverterOptionsProperties[] = {
    describe::text("DefaultRegularFont"),
    describe::flag("UseFrameSize", false),
    describe::flag("UseFrameRotation", true),
    describe::flag("VectorizeText", false),
    describe::number("MetafileRasterizationDpi", ValueKind::Int32, 96, 0, describe::kInt32Max),
    describe::number("JpegQuality", ValueKind::Int32, 95, 0, 100),
    describe::enumeration("PicturesCompression", 0),
    describe::flag("DeletePicturesCroppedAreas", false),
    describe::flag("LinkExternalFonts", false),
};
inline constexpr LibraryClass kSvgConverterOptions = {"Kalvero.SvgConverterOptions", 97, nullptr,
                                                      kSvgConverterOptionsProperties};

inline constexpr PropertyDescription kTiffConverterOptionsProperties[] = {
    describe::flag("ShowHiddenSlides", false),
    describe::flag("MultiPage", true),
    describe::number("ImageWidth", ValueKind::Int32, 0, 0, describe::kInt32Max),
    describe::number("ImageHeight", ValueKind::Int32, 0, 0, describe::kInt32Max),
    describe::number("Dpi", ValueKind::UInt32, 96, 1, describe::kUInt32Max),
    describe::enumeration("CompressionType", 0),
    describe::enumeration("PixelFormat", 24),
    describe::enumeration("BlackWhiteMode", 0),
};
inline constexpr LibraryClass kTiffConverterOptions =
    derived_class("Kalvero.TiffConverterOptions", 98, kConverterOptions, kTiffConverterOptionsProperties);

// ---- The result class ----------------------------------------------------------------------

inline constexpr PropertyDescription kSlideTextProperties[] = {
    describe::text("Text"), describe::text("MasterText"), describe::text("LayoutText"),
    describe::text("NotesText"), describe::text("CommentsText"),
};
inline constexpr LibraryClass kSlideText = {"Kalvero.SlideText", 95, nullptr, kSlideTextProperties};

// A text extraction's result; it has no wrapper class of its own.
inline constexpr LibraryClass kSlideTextArray = {"Kalvero.SlideText[]", 99, nullptr, {}};

// ---- The converter classes (static: no objects, only their System.Type) ---------------------

inline constexpr LibraryClass kPresentationConverter = {"Kalvero.PresentationConverter", 86, nullptr, {}};
inline constexpr LibraryClass kPresentationMerger = {"Kalvero.PresentationMerger", 87, nullptr, {}};
inline constexpr LibraryClass kPresentationTextExtractor = {"Kalvero.PresentationTextExtractor", 88, nullptr, {}};
inline constexpr LibraryClass kPresentationToHtmlConverter = {"Kalvero.PresentationToHtmlConverter", 89, nullptr, {}};
inline constexpr LibraryClass kPresentationToJpegConverter = {"Kalvero.PresentationToJpegConverter", 90, nullptr, {}};
inline constexpr LibraryClass kPresentationToPdfConverter = {"Kalvero.PresentationToPdfConverter", 91, nullptr, {}};
inline constexpr LibraryClass kPresentationToPngConverter = {"Kalvero.PresentationToPngConverter", 92, nullptr, {}};
inline constexpr LibraryClass kPresentationToSvgConverter = {"Kalvero.PresentationToSvgConverter", 93, nullptr, {}};
inline constexpr LibraryClass kPresentationToTiffConverter = {"Kalvero.PresentationToTiffConverter", 94, nullptr,
                                                              {}};

// ---- Lookups ---------------------------------------------------------------------------------

// The index of a property among the class's own; the class's size when it has none of that name.
constexpr std::size_t property_index(const LibraryClass &cls, std::string_view net_name)
{
    for (std::size_t i = 0; i < cls.properties.size(); ++i)
        if (cls.properties[i].net_name == net_name)
            return i;
    return cls.properties.size();
}

// The class of that .NET name with state (options, SlideText, the array), or null.
const LibraryClass *library_class_named(std::string_view net_name);

// Whether an object of the .NET type type_name is assignable to cls: its type is cls or derives
// from it.
bool assignable_to(std::string_view type_name, const LibraryClass &cls);

}  // namespace standin
