// The generated wrapper classes of the option classes, of SlidesViewOptions and of SlideText: the
// constructor (where the class has one), the accessors of the class's own properties in table
// order (inherited ones live in the base class's wrapper class) and the five casts.
#include "standin/interop/dotnet_classes.h"
#include "standin/interop/library_accessors.h"
#include "standin/interop/library_casts.h"

namespace standin {
namespace {

#define PROPERTY(Name, Kind) LIBRARY_PROPERTY(kWrapper, kClass, Name, Kind)
#define READ_ONLY(Name, Kind) LIBRARY_READ_ONLY(kWrapper, kClass, Name, Kind)
#define CONSTRUCTOR(Name) dotnet_method<kWrapper, "ctor_000_" #Name, construct_library_object<kClass>>()
#define CASTS LIBRARY_CASTS(kWrapper, kClass)

namespace converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_Converte_97377DD6";
constexpr const LibraryClass &kClass = kConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(ConverterOptions),
    PROPERTY(SlidesViewOptions, Object),
    PROPERTY(DefaultRegularFont, String),
    CASTS,
};
}  // namespace converter_options

namespace handout_view_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97";
constexpr const LibraryClass &kClass = kHandoutViewOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(HandoutViewOptions),
    PROPERTY(Handout, Enum),
    PROPERTY(PrintSlideNumbers, Bool),
    PROPERTY(PrintFrameSlide, Bool),
    PROPERTY(PrintComments, Bool),
    CASTS,
};
}  // namespace handout_view_options

namespace html_converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31";
constexpr const LibraryClass &kClass = kHtmlConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(HtmlConverterOptions),
    PROPERTY(ShowHiddenSlides, Bool),
    PROPERTY(SaveSlideInSVGFormat, Bool),
    PROPERTY(SlideImageScale, Single),
    PROPERTY(JpegQuality, UInt8),
    PROPERTY(PicturesCompression, Enum),
    PROPERTY(DeletePicturesCroppedAreas, Bool),
    CASTS,
};
}  // namespace html_converter_options

namespace image_converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_ImageCon_10AD587E";
constexpr const LibraryClass &kClass = kImageConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(ImageConverterOptions),
    PROPERTY(ImageWidth, Int32),
    PROPERTY(ImageHeight, Int32),
    PROPERTY(ImageScale, Single),
    CASTS,
};
}  // namespace image_converter_options

namespace notes_comments_view_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_NotesCom_097022D6";
constexpr const LibraryClass &kClass = kNotesCommentsViewOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(NotesCommentsViewOptions),
    PROPERTY(NotesPosition, Enum),
    PROPERTY(CommentsPosition, Enum),
    PROPERTY(CommentsAreaColor, Color),
    PROPERTY(CommentsAreaWidth, Int32),
    PROPERTY(ShowCommentsByNoAuthor, Bool),
    CASTS,
};
}  // namespace notes_comments_view_options

namespace pdf_converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC";
constexpr const LibraryClass &kClass = kPdfConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(PdfConverterOptions),
    PROPERTY(ShowHiddenSlides, Bool),
    PROPERTY(ComplianceLevel, Enum),
    PROPERTY(UseFlatTextCompression, Bool),
    PROPERTY(EmbedTrueTypeFontsForASCII, Bool),
    PROPERTY(EmbedFullFonts, Bool),
    PROPERTY(RasterizeUnsupportedFontStyles, Bool),
    PROPERTY(BestImagesCompressionRatio, Bool),
    PROPERTY(JpegQuality, UInt8),
    PROPERTY(SaveMetafilesAsPng, Bool),
    PROPERTY(SufficientResolution, Single),
    PROPERTY(Password, String),
    PROPERTY(IncludeOleData, Bool),
    CASTS,
};
}  // namespace pdf_converter_options

namespace svg_converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E";
constexpr const LibraryClass &kClass = kSvgConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(SvgConverterOptions),
    PROPERTY(DefaultRegularFont, String),
    PROPERTY(UseFrameSize, Bool),
    PROPERTY(UseFrameRotation, Bool),
    PROPERTY(VectorizeText, Bool),
    PROPERTY(MetafileRasterizationDpi, Int32),
    PROPERTY(JpegQuality, Int32),
    PROPERTY(PicturesCompression, Enum),
    PROPERTY(DeletePicturesCroppedAreas, Bool),
    PROPERTY(LinkExternalFonts, Bool),
    CASTS,
};
}  // namespace svg_converter_options

namespace tiff_converter_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_TiffConv_02CA7965";
constexpr const LibraryClass &kClass = kTiffConverterOptions;
const DotnetMethod methods[] = {
    CONSTRUCTOR(TiffConverterOptions),
    PROPERTY(ShowHiddenSlides, Bool),
    PROPERTY(MultiPage, Bool),
    PROPERTY(ImageWidth, Int32),
    PROPERTY(ImageHeight, Int32),
    PROPERTY(Dpi, UInt32),
    PROPERTY(CompressionType, Enum),
    PROPERTY(PixelFormat, Enum),
    PROPERTY(BlackWhiteMode, Enum),
    CASTS,
};
}  // namespace tiff_converter_options

// No constructors: objects of these two come only from the library.
namespace slide_text {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_SlideTex_EDFAB488";
constexpr const LibraryClass &kClass = kSlideText;
const DotnetMethod methods[] = {
    READ_ONLY(Text, String),
    READ_ONLY(MasterText, String),
    READ_ONLY(LayoutText, String),
    READ_ONLY(NotesText, String),
    READ_ONLY(CommentsText, String),
    CASTS,
};
}  // namespace slide_text

namespace slides_view_options {
constexpr DotnetName kWrapper = "TmxNs_Kalvero.TmxCs_SlidesVi_168A0B4E";
constexpr const LibraryClass &kClass = kSlidesViewOptions;
const DotnetMethod methods[] = {
    CASTS,
};
}  // namespace slides_view_options

}  // namespace

#define DEFINE_CLASS(Name, Space) const DotnetClass Name = {Space::kWrapper.text, Space::methods}

DEFINE_CLASS(tmxcs_converter_options_class, converter_options);
DEFINE_CLASS(tmxcs_handout_view_options_class, handout_view_options);
DEFINE_CLASS(tmxcs_html_converter_options_class, html_converter_options);
DEFINE_CLASS(tmxcs_image_converter_options_class, image_converter_options);
DEFINE_CLASS(tmxcs_notes_comments_view_options_class, notes_comments_view_options);
DEFINE_CLASS(tmxcs_pdf_converter_options_class, pdf_converter_options);
DEFINE_CLASS(tmxcs_svg_converter_options_class, svg_converter_options);
DEFINE_CLASS(tmxcs_tiff_converter_options_class, tiff_converter_options);
DEFINE_CLASS(tmxcs_slide_text_class, slide_text);
DEFINE_CLASS(tmxcs_slides_view_options_class, slides_view_options);

}  // namespace standin
