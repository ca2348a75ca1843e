"""The .NET library's public API as `_kalvero` publishes it: plain data, read by generate.py.

Every name stands exactly as the .NET side and the Python side spell it; the generator derives no
name from another. Lists are in their binding or publishing order, which is part of the contract.
"""

# The interop assembly that holds every generated wrapper class.
ASSEMBLY = "TmxInterop.Kalvero"

# Enumerations, in the order module creation adds them. members: (name, signed 32-bit value).
ENUMERATIONS = [
    {
        "name": "BlackWhiteConversionMode",
        "net_class": "TmxNs_Kalvero.TmxCs_BlackWhi_144F3DDE",
        "members": [
            ("DEFAULT", 0), ("DITHERING", 1), ("DITHERING_FLOYD_STEINBERG", 2), ("AUTO", 3),
            ("AUTO_OTSU", 4), ("THRESHOLD25", 5), ("THRESHOLD50", 6), ("THRESHOLD75", 7),
        ],
    },
    {
        "name": "CommentsPositions",
        "net_class": "TmxNs_Kalvero.TmxCs_Comments_7DF7A32B",
        "members": [("NONE", 0), ("BOTTOM", 1), ("RIGHT", 2)],
    },
    {
        "name": "ConvertFormat",
        "net_class": "TmxNs_Kalvero.TmxCs_ConvertF_B3F0FE92",
        "members": [
            ("PPT", 0), ("PPTX", 1), ("PPTM", 2), ("PPS", 3), ("PPSX", 4), ("PPSM", 5), ("POT", 6),
            ("POTX", 7), ("POTM", 8), ("ODP", 9), ("OTP", 10), ("FODP", 11), ("XML", 12),
        ],
    },
    {
        "name": "HandoutViewType",
        "net_class": "TmxNs_Kalvero.TmxCs_HandoutV_E7B5EDA5",
        "members": [
            ("HANDOUTS1", 0), ("HANDOUTS2", 1), ("HANDOUTS3", 2), ("HANDOUTS_4_HORIZONTAL", 3),
            ("HANDOUTS_4_VERTICAL", 4), ("HANDOUTS_6_HORIZONTAL", 5), ("HANDOUTS_6_VERTICAL", 6),
            ("HANDOUTS_9_HORIZONTAL", 7), ("HANDOUTS_9_VERTICAL", 8),
        ],
    },
    {
        "name": "ImagePixelFormat",
        "net_class": "TmxNs_Kalvero.TmxCs_ImagePix_235A88BA",
        "members": [
            ("FORMAT_1BPP_INDEXED", 1), ("FORMAT_4BPP_INDEXED", 4), ("FORMAT_8BPP_INDEXED", 8),
            ("FORMAT_24BPP_RGB", 24), ("FORMAT_32BPP_ARGB", 32),
        ],
    },
    {
        "name": "NotesPositions",
        "net_class": "TmxNs_Kalvero.TmxCs_NotesPos_2EB5AB0F",
        "members": [("NONE", 0), ("BOTTOM_FULL", 1), ("BOTTOM_TRUNCATED", 2)],
    },
    {
        "name": "PdfComplianceLevel",
        "net_class": "TmxNs_Kalvero.TmxCs_PdfCompl_16EB6B86",
        "members": [
            ("PDF15", 0), ("PDF16", 1), ("PDF17", 2), ("PDF_A1B", 3), ("PDF_A1A", 4), ("PDF_A2B", 5),
            ("PDF_A2A", 6), ("PDF_A3B", 7), ("PDF_A3A", 8), ("PDF_UA", 9), ("PDF_A2U", 10),
        ],
    },
    {
        "name": "PicturesCompressionLevel",
        "net_class": "TmxNs_Kalvero.TmxCs_Pictures_D8E285AC",
        "members": [
            ("DPI330", 0), ("DPI220", 1), ("DPI150", 2), ("DPI96", 3), ("DPI72", 4),
            ("DOCUMENT_RESOLUTION", 5),
        ],
    },
    {
        "name": "TextExtractionMode",
        "net_class": "TmxNs_Kalvero.TmxCs_TextExtr_8CA62B26",
        "members": [("UNARRANGED", 0), ("ARRANGED", 1)],
    },
    {
        "name": "TiffCompressionTypes",
        "net_class": "TmxNs_Kalvero.TmxCs_TiffComp_E79CD4E2",
        "members": [("DEFAULT", 0), ("NONE", 1), ("CCITT3", 2), ("CCITT4", 3), ("LZW", 4), ("RLE", 5)],
    },
]

# Classes, in the order module creation readies, registers and adds them.
#
#   name         the Python class name, also its attribute in `_kalvero`
#   python_type  the type's full name
#   net_type     the .NET type name it is registered under
#   net_class    the generated .NET wrapper class that its delegate table binds
#   family       "class" (generated class frame) or "converter" (converter class with `process`)
#   base         the base class, or None
#   constructor  the .NET constructor method, or None
#   properties   (attribute, .NET property, kind, declared type, read-only), in attribute order;
#                kind: "bool", "int32", "uint8", "uint32", "float32", "string", "colour",
#                "enumeration" or "class" (the last two name their declared type)
#   overloads    of `process`, in try order: the delegate, its arguments (keyword, kind, declared
#                type) and its result (None, or the typed type that wraps the returned handle);
#                argument kinds: "file_name", "stream", "file_name_list", "enumeration", "options"
#   convert      whether the class has an argument converter (it is an argument type)
#   wrap         whether the class has a wrapping function (it is a result type)
#   delegates    the number of delegates its table binds, as the .NET side declares them

# The argument lists of `process` that several converter classes share.
_FILE_NAMES = [("input_file_name", "file_name", None), ("output_file_name", "file_name", None)]
_STREAMS = [("input_stream", "stream", None), ("output_stream", "stream", None)]


def _options(type_name):
    return ("options", "options", type_name)


CLASSES = [
    {
        "name": "ConverterOptions",
        "python_type": "kalvero.ConverterOptions",
        "net_type": "Kalvero.ConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_Converte_97377DD6",
        "family": "class",
        "base": None,
        "constructor": "ctor_000_ConverterOptions",
        "properties": [
            ("slides_view_options", "SlidesViewOptions", "class", "SlidesViewOptions", False),
            ("default_regular_font", "DefaultRegularFont", "string", None, False),
        ],
        "convert": False,
        "wrap": False,
        "delegates": 10,
    },
    {
        "name": "HandoutViewOptions",
        "python_type": "kalvero.HandoutViewOptions",
        "net_type": "Kalvero.HandoutViewOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97",
        "family": "class",
        "base": "SlidesViewOptions",
        "constructor": "ctor_000_HandoutViewOptions",
        "properties": [
            ("handout", "Handout", "enumeration", "HandoutViewType", False),
            ("print_slide_numbers", "PrintSlideNumbers", "bool", None, False),
            ("print_frame_slide", "PrintFrameSlide", "bool", None, False),
            ("print_comments", "PrintComments", "bool", None, False),
        ],
        "convert": False,
        "wrap": False,
        "delegates": 14,
    },
    {
        "name": "HtmlConverterOptions",
        "python_type": "kalvero.HtmlConverterOptions",
        "net_type": "Kalvero.HtmlConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31",
        "family": "class",
        "base": "ConverterOptions",
        "constructor": "ctor_000_HtmlConverterOptions",
        "properties": [
            ("show_hidden_slides", "ShowHiddenSlides", "bool", None, False),
            ("save_slide_in_svg_format", "SaveSlideInSVGFormat", "bool", None, False),
            ("slide_image_scale", "SlideImageScale", "float32", None, False),
            ("jpeg_quality", "JpegQuality", "uint8", None, False),
            ("pictures_compression", "PicturesCompression", "enumeration", "PicturesCompressionLevel", False),
            ("delete_pictures_cropped_areas", "DeletePicturesCroppedAreas", "bool", None, False),
        ],
        "convert": True,
        "wrap": False,
        "delegates": 18,
    },
    {
        "name": "ImageConverterOptions",
        "python_type": "kalvero.ImageConverterOptions",
        "net_type": "Kalvero.ImageConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_ImageCon_10AD587E",
        "family": "class",
        "base": "ConverterOptions",
        "constructor": "ctor_000_ImageConverterOptions",
        "properties": [
            ("image_width", "ImageWidth", "int32", None, False),
            ("image_height", "ImageHeight", "int32", None, False),
            ("image_scale", "ImageScale", "float32", None, False),
        ],
        "convert": True,
        "wrap": False,
        "delegates": 12,
    },
    {
        "name": "NotesCommentsViewOptions",
        "python_type": "kalvero.NotesCommentsViewOptions",
        "net_type": "Kalvero.NotesCommentsViewOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_NotesCom_097022D6",
        "family": "class",
        "base": "SlidesViewOptions",
        "constructor": "ctor_000_NotesCommentsViewOptions",
        "properties": [
            ("notes_position", "NotesPosition", "enumeration", "NotesPositions", False),
            ("comments_position", "CommentsPosition", "enumeration", "CommentsPositions", False),
            ("comments_area_color", "CommentsAreaColor", "colour", None, False),
            ("comments_area_width", "CommentsAreaWidth", "int32", None, False),
            ("show_comments_by_no_author", "ShowCommentsByNoAuthor", "bool", None, False),
        ],
        "convert": False,
        "wrap": False,
        "delegates": 16,
    },
    {
        "name": "PdfConverterOptions",
        "python_type": "kalvero.PdfConverterOptions",
        "net_type": "Kalvero.PdfConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC",
        "family": "class",
        "base": "ConverterOptions",
        "constructor": "ctor_000_PdfConverterOptions",
        "properties": [
            ("show_hidden_slides", "ShowHiddenSlides", "bool", None, False),
            ("compliance_level", "ComplianceLevel", "enumeration", "PdfComplianceLevel", False),
            ("use_flat_text_compression", "UseFlatTextCompression", "bool", None, False),
            ("embed_true_type_fonts_for_ascii", "EmbedTrueTypeFontsForASCII", "bool", None, False),
            ("embed_full_fonts", "EmbedFullFonts", "bool", None, False),
            ("rasterize_unsupported_font_styles", "RasterizeUnsupportedFontStyles", "bool", None, False),
            ("best_images_compression_ratio", "BestImagesCompressionRatio", "bool", None, False),
            ("jpeg_quality", "JpegQuality", "uint8", None, False),
            ("save_metafiles_as_png", "SaveMetafilesAsPng", "bool", None, False),
            ("sufficient_resolution", "SufficientResolution", "float32", None, False),
            ("password", "Password", "string", None, False),
            ("include_ole_data", "IncludeOleData", "bool", None, False),
        ],
        "convert": True,
        "wrap": False,
        "delegates": 30,
    },
    {
        "name": "PresentationConverter",
        "python_type": "kalvero.PresentationConverter",
        "net_type": "Kalvero.PresentationConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_799BF945",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES, None),
            ("call_001_Process", _FILE_NAMES + [("convert_format", "enumeration", "ConvertFormat")], None),
            ("call_002_Process", _STREAMS + [("convert_format", "enumeration", "ConvertFormat")], None),
        ],
        "delegates": 4,
    },
    {
        "name": "PresentationMerger",
        "python_type": "kalvero.PresentationMerger",
        "net_type": "Kalvero.PresentationMerger",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF",
        "family": "converter",
        "overloads": [
            ("call_000_Process",
             [("input_file_names", "file_name_list", None), ("output_file_name", "file_name", None)], None),
        ],
        "delegates": 2,
    },
    {
        "name": "PresentationTextExtractor",
        "python_type": "kalvero.PresentationTextExtractor",
        "net_type": "Kalvero.PresentationTextExtractor",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_245C4208",
        "family": "converter",
        "overloads": [
            ("call_000_Process",
             [("input_file_name", "file_name", None), ("text_extraction_mode", "enumeration", "TextExtractionMode")],
             "_ArrayWrapper_EDFAB488"),
            ("call_001_Process",
             [("input_stream", "stream", None), ("text_extraction_mode", "enumeration", "TextExtractionMode")],
             "_ArrayWrapper_EDFAB488"),
        ],
        "delegates": 3,
    },
    {
        "name": "PresentationToHtmlConverter",
        "python_type": "kalvero.PresentationToHtmlConverter",
        "net_type": "Kalvero.PresentationToHtmlConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_47CD11CC",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES, None),
            ("call_001_Process", _FILE_NAMES + [_options("HtmlConverterOptions")], None),
            ("call_002_Process", _STREAMS, None),
            ("call_003_Process", _STREAMS + [_options("HtmlConverterOptions")], None),
        ],
        "delegates": 5,
    },
    {
        "name": "PresentationToJpegConverter",
        "python_type": "kalvero.PresentationToJpegConverter",
        "net_type": "Kalvero.PresentationToJpegConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_E2293843",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES[:1], None),
            ("call_001_Process", _FILE_NAMES, None),
            ("call_002_Process", _FILE_NAMES + [_options("ImageConverterOptions")], None),
        ],
        "delegates": 4,
    },
    {
        "name": "PresentationToPdfConverter",
        "python_type": "kalvero.PresentationToPdfConverter",
        "net_type": "Kalvero.PresentationToPdfConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES, None),
            ("call_001_Process", _FILE_NAMES + [_options("PdfConverterOptions")], None),
            ("call_002_Process", _STREAMS, None),
            ("call_003_Process", _STREAMS + [_options("PdfConverterOptions")], None),
        ],
        "delegates": 5,
    },
    {
        "name": "PresentationToPngConverter",
        "python_type": "kalvero.PresentationToPngConverter",
        "net_type": "Kalvero.PresentationToPngConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES[:1], None),
            ("call_001_Process", _FILE_NAMES, None),
            ("call_002_Process", _FILE_NAMES + [_options("ImageConverterOptions")], None),
        ],
        "delegates": 4,
    },
    {
        "name": "PresentationToSvgConverter",
        "python_type": "kalvero.PresentationToSvgConverter",
        "net_type": "Kalvero.PresentationToSvgConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_00EC9A47",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES[:1], None),
            ("call_001_Process", _FILE_NAMES, None),
            ("call_002_Process", _FILE_NAMES + [_options("SvgConverterOptions")], None),
        ],
        "delegates": 4,
    },
    {
        "name": "PresentationToTiffConverter",
        "python_type": "kalvero.PresentationToTiffConverter",
        "net_type": "Kalvero.PresentationToTiffConverter",
        "net_class": "TmxNs_Kalvero.TmxCs_Presenta_8F37997F",
        "family": "converter",
        "overloads": [
            ("call_000_Process", _FILE_NAMES[:1], None),
            ("call_001_Process", _FILE_NAMES, None),
            ("call_002_Process", _FILE_NAMES + [_options("TiffConverterOptions")], None),
        ],
        "delegates": 4,
    },
    {
        "name": "SlideText",
        "python_type": "kalvero.SlideText",
        "net_type": "Kalvero.SlideText",
        "net_class": "TmxNs_Kalvero.TmxCs_SlideTex_EDFAB488",
        "family": "class",
        "base": None,
        "constructor": None,
        "properties": [
            ("text", "Text", "string", None, True),
            ("master_text", "MasterText", "string", None, True),
            ("layout_text", "LayoutText", "string", None, True),
            ("notes_text", "NotesText", "string", None, True),
            ("comments_text", "CommentsText", "string", None, True),
        ],
        "convert": True,
        "wrap": True,
        "delegates": 10,
    },
    {
        "name": "SlidesViewOptions",
        "python_type": "kalvero.SlidesViewOptions",
        "net_type": "Kalvero.SlidesViewOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_SlidesVi_168A0B4E",
        "family": "class",
        "base": None,
        "constructor": None,
        "properties": [],
        "convert": True,
        "wrap": True,
        "delegates": 5,
    },
    {
        "name": "SvgConverterOptions",
        "python_type": "kalvero.SvgConverterOptions",
        "net_type": "Kalvero.SvgConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E",
        "family": "class",
        "base": None,
        "constructor": "ctor_000_SvgConverterOptions",
        "properties": [
            ("default_regular_font", "DefaultRegularFont", "string", None, False),
            ("use_frame_size", "UseFrameSize", "bool", None, False),
            ("use_frame_rotation", "UseFrameRotation", "bool", None, False),
            ("vectorize_text", "VectorizeText", "bool", None, False),
            ("metafile_rasterization_dpi", "MetafileRasterizationDpi", "int32", None, False),
            ("jpeg_quality", "JpegQuality", "int32", None, False),
            ("pictures_compression", "PicturesCompression", "enumeration", "PicturesCompressionLevel", False),
            ("delete_pictures_cropped_areas", "DeletePicturesCroppedAreas", "bool", None, False),
            ("link_external_fonts", "LinkExternalFonts", "bool", None, False),
        ],
        "convert": True,
        "wrap": False,
        "delegates": 24,
    },
    {
        "name": "TiffConverterOptions",
        "python_type": "kalvero.TiffConverterOptions",
        "net_type": "Kalvero.TiffConverterOptions",
        "net_class": "TmxNs_Kalvero.TmxCs_TiffConv_02CA7965",
        "family": "class",
        "base": "ConverterOptions",
        "constructor": "ctor_000_TiffConverterOptions",
        "properties": [
            ("show_hidden_slides", "ShowHiddenSlides", "bool", None, False),
            ("multi_page", "MultiPage", "bool", None, False),
            ("image_width", "ImageWidth", "int32", None, False),
            ("image_height", "ImageHeight", "int32", None, False),
            ("dpi", "Dpi", "uint32", None, False),
            ("compression_type", "CompressionType", "enumeration", "TiffCompressionTypes", False),
            ("pixel_format", "PixelFormat", "enumeration", "ImagePixelFormat", False),
            ("black_white_mode", "BlackWhiteMode", "enumeration", "BlackWhiteConversionMode", False),
        ],
        "convert": True,
        "wrap": False,
        "delegates": 22,
    },
]

# The typed .NET classes behind the typed SlideText collections and the string-array argument,
# with their methods in binding order.
TYPED_CLASSES = [
    {
        "name": "KaApiArray_EDFAB488",
        "net_class": "Kalvero.Tamrix.Generic.KaApiArray_EDFAB488",
        "methods": [
            "SqLength", "SqContains", "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek",
            "MpSetItems", "Reverse", "Sort", "IndexBy", "CountOf", "btp_TypeOf", "btp_CastTo",
            "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable",
        ],
    },
    {
        "name": "KaApiEnumerable_EDFAB488",
        "net_class": "Kalvero.Tamrix.Generic.KaApiEnumerable_EDFAB488",
        "methods": ["GetEnumerator"],
    },
    {
        "name": "KaApiEnumerator_EDFAB488",
        "net_class": "Kalvero.Tamrix.Generic.KaApiEnumerator_EDFAB488",
        "methods": ["MoveNext", "btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable"],
    },
    {
        "name": "KaApiArray_CBE911FC",
        "net_class": "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC",
        "methods": ["btp_IsAssignable"],
    },
]

# The Python types of `_kalvero._tamrix._generic`, in the order the sub-module adds them: the
# element class, the typed classes each calls, and the interop types of its two interface sets.
TYPED_TYPES = [
    {
        "name": "_ArrayWrapper_EDFAB488",
        "python_type": "_kalvero._tamrix._generic._ArrayWrapper_EDFAB488",
        "base": "_ArrayWrapper",
        "element": "SlideText",
        "tables": ["KaApiArray_EDFAB488", "KaApiEnumerable_EDFAB488"],
        "interfaces": ["_IListWrapper", "_IColWrapper", "_IterableWrapper"],
    },
    {
        "name": "_IterWrapper_EDFAB488",
        "python_type": "_kalvero._tamrix._generic._IterWrapper_EDFAB488",
        "base": None,
        "element": "SlideText",
        "tables": ["KaApiEnumerator_EDFAB488"],
        "interfaces": ["_IDisposableWrapper", "_IterWrapper"],
    },
]
