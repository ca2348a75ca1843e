// The generated .NET wrapper classes of the library's nineteen classes, TmxNs_Kalvero.TmxCs_*: every
// method of each class, by its .NET name and in the class's declared order, so that each table
// binds and KALVERO_STANDIN_HIDE can refuse any one of them.
//
// Registry only: no method is modelled yet. Each raises System.NotImplementedException through
// the exception callback and answers zero (null, 0, false). Give a class its behaviour by
// replacing the rows of its table with real entries of the same shapes.
#include <type_traits>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

template <class Shape>
struct Unmodelled;

template <class R, class... Args>
struct Unmodelled<R(KALVERO_CLR_CALL *)(Args...)> {
    static R call(Args...)
    {
        raise_dotnet_exception("System.NotImplementedException", "The method or operation is not implemented.");
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The shapes of the process overloads, by their arguments in order.
using Names2 = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *);
using Names3 = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *, int32_t);
using Name1 = void(KALVERO_CLR_CALL *)(const StringView *);
using NamesOptions = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *, clr_handle);
using Streams2 = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *);
using Streams3 = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *, int32_t);
using StreamsOptions = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *, clr_handle);
using NameListName = void(KALVERO_CLR_CALL *)(const StringArrayArg *, const StringView *);
using ExtractFromName = clr_handle(KALVERO_CLR_CALL *)(const StringView *, int32_t);
using ExtractFromStream = clr_handle(KALVERO_CLR_CALL *)(const StreamArg *, int32_t);

#define UNMODELLED(Type, Method, Shape) dotnet_method<Type, Method, Unmodelled<Shape>::call>()
#define CONSTRUCTOR(Type, Method) UNMODELLED(Type, Method, TmxCs_Constructor)
#define PROPERTY(Type, Name, Kind) \
    UNMODELLED(Type, "get_" #Name, TmxCs_Get##Kind), UNMODELLED(Type, "set_" #Name, TmxCs_Set##Kind)
#define READ_ONLY(Type, Name, Kind) UNMODELLED(Type, "get_" #Name, TmxCs_Get##Kind)
#define CLASS_CASTS(Type)                                                                            \
    UNMODELLED(Type, "btp_TypeOf", TmxCs_btp_TypeOf), UNMODELLED(Type, "btp_CastTo", TmxCs_btp_CastTo), \
        UNMODELLED(Type, "btp_ReInterpretObj", TmxCs_btp_ReInterpretObj),                              \
        UNMODELLED(Type, "btp_CastAs", TmxCs_btp_CastAs),                                              \
        UNMODELLED(Type, "btp_IsAssignable", TmxCs_btp_IsAssignable)
#define PROCESS(Type, Method, Shape) UNMODELLED(Type, Method, Shape)
#define CONVERTER_TYPE_OF(Type) UNMODELLED(Type, "btp_TypeOf", TmxCs_btp_TypeOf)

// ---- Option classes --------------------------------------------------------------------------

constexpr DotnetName kConverterOptions = "TmxNs_Kalvero.TmxCs_Converte_97377DD6";
const DotnetMethod converter_options[] = {
    CONSTRUCTOR(kConverterOptions, "ctor_000_ConverterOptions"),
    PROPERTY(kConverterOptions, SlidesViewOptions, Object),
    PROPERTY(kConverterOptions, DefaultRegularFont, String),
    CLASS_CASTS(kConverterOptions),
};

constexpr DotnetName kHandoutViewOptions = "TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97";
const DotnetMethod handout_view_options[] = {
    CONSTRUCTOR(kHandoutViewOptions, "ctor_000_HandoutViewOptions"),
    PROPERTY(kHandoutViewOptions, Handout, Int32),
    PROPERTY(kHandoutViewOptions, PrintSlideNumbers, Bool),
    PROPERTY(kHandoutViewOptions, PrintFrameSlide, Bool),
    PROPERTY(kHandoutViewOptions, PrintComments, Bool),
    CLASS_CASTS(kHandoutViewOptions),
};

constexpr DotnetName kHtmlConverterOptions = "TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31";
const DotnetMethod html_converter_options[] = {
    CONSTRUCTOR(kHtmlConverterOptions, "ctor_000_HtmlConverterOptions"),
    PROPERTY(kHtmlConverterOptions, ShowHiddenSlides, Bool),
    PROPERTY(kHtmlConverterOptions, SaveSlideInSVGFormat, Bool),
    PROPERTY(kHtmlConverterOptions, SlideImageScale, Single),
    PROPERTY(kHtmlConverterOptions, JpegQuality, UInt8),
    PROPERTY(kHtmlConverterOptions, PicturesCompression, Int32),
    PROPERTY(kHtmlConverterOptions, DeletePicturesCroppedAreas, Bool),
    CLASS_CASTS(kHtmlConverterOptions),
};

constexpr DotnetName kImageConverterOptions = "TmxNs_Kalvero.TmxCs_ImageCon_10AD587E";
const DotnetMethod image_converter_options[] = {
    CONSTRUCTOR(kImageConverterOptions, "ctor_000_ImageConverterOptions"),
    PROPERTY(kImageConverterOptions, ImageWidth, Int32),
    PROPERTY(kImageConverterOptions, ImageHeight, Int32),
    PROPERTY(kImageConverterOptions, ImageScale, Single),
    CLASS_CASTS(kImageConverterOptions),
};

constexpr DotnetName kNotesCommentsViewOptions = "TmxNs_Kalvero.TmxCs_NotesCom_097022D6";
const DotnetMethod notes_comments_view_options[] = {
    CONSTRUCTOR(kNotesCommentsViewOptions, "ctor_000_NotesCommentsViewOptions"),
    PROPERTY(kNotesCommentsViewOptions, NotesPosition, Int32),
    PROPERTY(kNotesCommentsViewOptions, CommentsPosition, Int32),
    PROPERTY(kNotesCommentsViewOptions, CommentsAreaColor, Color),
    PROPERTY(kNotesCommentsViewOptions, CommentsAreaWidth, Int32),
    PROPERTY(kNotesCommentsViewOptions, ShowCommentsByNoAuthor, Bool),
    CLASS_CASTS(kNotesCommentsViewOptions),
};

constexpr DotnetName kPdfConverterOptions = "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC";
const DotnetMethod pdf_converter_options[] = {
    CONSTRUCTOR(kPdfConverterOptions, "ctor_000_PdfConverterOptions"),
    PROPERTY(kPdfConverterOptions, ShowHiddenSlides, Bool),
    PROPERTY(kPdfConverterOptions, ComplianceLevel, Int32),
    PROPERTY(kPdfConverterOptions, UseFlatTextCompression, Bool),
    PROPERTY(kPdfConverterOptions, EmbedTrueTypeFontsForASCII, Bool),
    PROPERTY(kPdfConverterOptions, EmbedFullFonts, Bool),
    PROPERTY(kPdfConverterOptions, RasterizeUnsupportedFontStyles, Bool),
    PROPERTY(kPdfConverterOptions, BestImagesCompressionRatio, Bool),
    PROPERTY(kPdfConverterOptions, JpegQuality, UInt8),
    PROPERTY(kPdfConverterOptions, SaveMetafilesAsPng, Bool),
    PROPERTY(kPdfConverterOptions, SufficientResolution, Single),
    PROPERTY(kPdfConverterOptions, Password, String),
    PROPERTY(kPdfConverterOptions, IncludeOleData, Bool),
    CLASS_CASTS(kPdfConverterOptions),
};

constexpr DotnetName kSvgConverterOptions = "TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E";
const DotnetMethod svg_converter_options[] = {
    CONSTRUCTOR(kSvgConverterOptions, "ctor_000_SvgConverterOptions"),
    PROPERTY(kSvgConverterOptions, DefaultRegularFont, String),
    PROPERTY(kSvgConverterOptions, UseFrameSize, Bool),
    PROPERTY(kSvgConverterOptions, UseFrameRotation, Bool),
    PROPERTY(kSvgConverterOptions, VectorizeText, Bool),
    PROPERTY(kSvgConverterOptions, MetafileRasterizationDpi, Int32),
    PROPERTY(kSvgConverterOptions, JpegQuality, Int32),
    PROPERTY(kSvgConverterOptions, PicturesCompression, Int32),
    PROPERTY(kSvgConverterOptions, DeletePicturesCroppedAreas, Bool),
    PROPERTY(kSvgConverterOptions, LinkExternalFonts, Bool),
    CLASS_CASTS(kSvgConverterOptions),
};

constexpr DotnetName kTiffConverterOptions = "TmxNs_Kalvero.TmxCs_TiffConv_02CA7965";
const DotnetMethod tiff_converter_options[] = {
    CONSTRUCTOR(kTiffConverterOptions, "ctor_000_TiffConverterOptions"),
    PROPERTY(kTiffConverterOptions, ShowHiddenSlides, Bool),
    PROPERTY(kTiffConverterOptions, MultiPage, Bool),
    PROPERTY(kTiffConverterOptions, ImageWidth, Int32),
    PROPERTY(kTiffConverterOptions, ImageHeight, Int32),
    PROPERTY(kTiffConverterOptions, Dpi, UInt32),
    PROPERTY(kTiffConverterOptions, CompressionType, Int32),
    PROPERTY(kTiffConverterOptions, PixelFormat, Int32),
    PROPERTY(kTiffConverterOptions, BlackWhiteMode, Int32),
    CLASS_CASTS(kTiffConverterOptions),
};

// ---- SlideText and SlidesViewOptions: no constructor ----------------------------------------

constexpr DotnetName kSlideText = "TmxNs_Kalvero.TmxCs_SlideTex_EDFAB488";
const DotnetMethod slide_text[] = {
    READ_ONLY(kSlideText, Text, String),
    READ_ONLY(kSlideText, MasterText, String),
    READ_ONLY(kSlideText, LayoutText, String),
    READ_ONLY(kSlideText, NotesText, String),
    READ_ONLY(kSlideText, CommentsText, String),
    CLASS_CASTS(kSlideText),
};

constexpr DotnetName kSlidesViewOptions = "TmxNs_Kalvero.TmxCs_SlidesVi_168A0B4E";
const DotnetMethod slides_view_options[] = {
    CLASS_CASTS(kSlidesViewOptions),
};

// ---- Converter classes: the process overloads in try order, then btp_TypeOf -------------------

constexpr DotnetName kPresentationConverter = "TmxNs_Kalvero.TmxCs_Presenta_799BF945";
const DotnetMethod presentation_converter[] = {
    PROCESS(kPresentationConverter, "call_000_Process", Names2),
    PROCESS(kPresentationConverter, "call_001_Process", Names3),
    PROCESS(kPresentationConverter, "call_002_Process", Streams3),
    CONVERTER_TYPE_OF(kPresentationConverter),
};

constexpr DotnetName kPresentationMerger = "TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF";
const DotnetMethod presentation_merger[] = {
    PROCESS(kPresentationMerger, "call_000_Process", NameListName),
    CONVERTER_TYPE_OF(kPresentationMerger),
};

constexpr DotnetName kPresentationTextExtractor = "TmxNs_Kalvero.TmxCs_Presenta_245C4208";
const DotnetMethod presentation_text_extractor[] = {
    PROCESS(kPresentationTextExtractor, "call_000_Process", ExtractFromName),
    PROCESS(kPresentationTextExtractor, "call_001_Process", ExtractFromStream),
    CONVERTER_TYPE_OF(kPresentationTextExtractor),
};

// The HTML and PDF converters: names, names and options, streams, streams and options.
#define FILE_AND_STREAM_CONVERTER(Type)                                                          \
    PROCESS(Type, "call_000_Process", Names2), PROCESS(Type, "call_001_Process", NamesOptions), \
        PROCESS(Type, "call_002_Process", Streams2), PROCESS(Type, "call_003_Process", StreamsOptions), \
        CONVERTER_TYPE_OF(Type)
// The image and SVG converters: a name, two names, two names and options.
#define FILE_CONVERTER(Type)                                                                   \
    PROCESS(Type, "call_000_Process", Name1), PROCESS(Type, "call_001_Process", Names2),      \
        PROCESS(Type, "call_002_Process", NamesOptions), CONVERTER_TYPE_OF(Type)

constexpr DotnetName kPresentationToHtmlConverter = "TmxNs_Kalvero.TmxCs_Presenta_47CD11CC";
const DotnetMethod presentation_to_html_converter[] = {FILE_AND_STREAM_CONVERTER(kPresentationToHtmlConverter)};

constexpr DotnetName kPresentationToJpegConverter = "TmxNs_Kalvero.TmxCs_Presenta_E2293843";
const DotnetMethod presentation_to_jpeg_converter[] = {FILE_CONVERTER(kPresentationToJpegConverter)};

constexpr DotnetName kPresentationToPdfConverter = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C";
const DotnetMethod presentation_to_pdf_converter[] = {FILE_AND_STREAM_CONVERTER(kPresentationToPdfConverter)};

constexpr DotnetName kPresentationToPngConverter = "TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6";
const DotnetMethod presentation_to_png_converter[] = {FILE_CONVERTER(kPresentationToPngConverter)};

constexpr DotnetName kPresentationToSvgConverter = "TmxNs_Kalvero.TmxCs_Presenta_00EC9A47";
const DotnetMethod presentation_to_svg_converter[] = {FILE_CONVERTER(kPresentationToSvgConverter)};

constexpr DotnetName kPresentationToTiffConverter = "TmxNs_Kalvero.TmxCs_Presenta_8F37997F";
const DotnetMethod presentation_to_tiff_converter[] = {FILE_CONVERTER(kPresentationToTiffConverter)};

}  // namespace

const DotnetClass tmxcs_converter_options_class = {kConverterOptions.text, converter_options};
const DotnetClass tmxcs_handout_view_options_class = {kHandoutViewOptions.text, handout_view_options};
const DotnetClass tmxcs_html_converter_options_class = {kHtmlConverterOptions.text, html_converter_options};
const DotnetClass tmxcs_image_converter_options_class = {kImageConverterOptions.text, image_converter_options};
const DotnetClass tmxcs_notes_comments_view_options_class = {kNotesCommentsViewOptions.text,
                                                             notes_comments_view_options};
const DotnetClass tmxcs_pdf_converter_options_class = {kPdfConverterOptions.text, pdf_converter_options};
const DotnetClass tmxcs_presentation_converter_class = {kPresentationConverter.text, presentation_converter};
const DotnetClass tmxcs_presentation_merger_class = {kPresentationMerger.text, presentation_merger};
const DotnetClass tmxcs_presentation_text_extractor_class = {kPresentationTextExtractor.text,
                                                             presentation_text_extractor};
const DotnetClass tmxcs_presentation_to_html_converter_class = {kPresentationToHtmlConverter.text,
                                                                presentation_to_html_converter};
const DotnetClass tmxcs_presentation_to_jpeg_converter_class = {kPresentationToJpegConverter.text,
                                                                presentation_to_jpeg_converter};
const DotnetClass tmxcs_presentation_to_pdf_converter_class = {kPresentationToPdfConverter.text,
                                                               presentation_to_pdf_converter};
const DotnetClass tmxcs_presentation_to_png_converter_class = {kPresentationToPngConverter.text,
                                                               presentation_to_png_converter};
const DotnetClass tmxcs_presentation_to_svg_converter_class = {kPresentationToSvgConverter.text,
                                                               presentation_to_svg_converter};
const DotnetClass tmxcs_presentation_to_tiff_converter_class = {kPresentationToTiffConverter.text,
                                                                presentation_to_tiff_converter};
const DotnetClass tmxcs_slide_text_class = {kSlideText.text, slide_text};
const DotnetClass tmxcs_slides_view_options_class = {kSlidesViewOptions.text, slides_view_options};
const DotnetClass tmxcs_svg_converter_options_class = {kSvgConverterOptions.text, svg_converter_options};
const DotnetClass tmxcs_tiff_converter_options_class = {kTiffConverterOptions.text, tiff_converter_options};

}  // namespace standin
