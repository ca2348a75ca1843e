"""The generated classes end to end against the stand-in .NET side: the eight option classes with
their properties (what Python reads back and what .NET received), SlideText and SlidesViewOptions,
construction, deletion, the cast methods, readiness across base classes, and the release of every
handle and reference."""

import ctypes
import json
import os
import sys
import unittest

import kalvero
from kalvero import _kalvero, lumbra, ostrix, tidwel

import _fixture_options as frame
import _fixture_wrappers as fx
from support import DESCRIBE_CHAIN, LogWatch, control, run_python

NOT_INITIALIZED = "one or more refereced type is not initialized"
CONSTRUCTOR = "type has no available constructor"
NET_CLASS = {
    "ConverterOptions": "TmxNs_Kalvero.TmxCs_Converte_97377DD6",
    "HandoutViewOptions": "TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97",
    "HtmlConverterOptions": "TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31",
    "ImageConverterOptions": "TmxNs_Kalvero.TmxCs_ImageCon_10AD587E",
    "NotesCommentsViewOptions": "TmxNs_Kalvero.TmxCs_NotesCom_097022D6",
    "PdfConverterOptions": "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC",
    "SlideText": "TmxNs_Kalvero.TmxCs_SlideTex_EDFAB488",
    "SlidesViewOptions": "TmxNs_Kalvero.TmxCs_SlidesVi_168A0B4E",
    "SvgConverterOptions": "TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E",
    "TiffConverterOptions": "TmxNs_Kalvero.TmxCs_TiffConv_02CA7965",
}

# Each option class's own properties in attribute order: (attribute, .NET property, kind), the
# kind an enumeration's name where the property has one.
OWN_PROPERTIES = {
    "ConverterOptions": [("slides_view_options", "SlidesViewOptions", "class"),
                         ("default_regular_font", "DefaultRegularFont", "string")],
    "HandoutViewOptions": [("handout", "Handout", "HandoutViewType"),
                           ("print_slide_numbers", "PrintSlideNumbers", "bool"),
                           ("print_frame_slide", "PrintFrameSlide", "bool"),
                           ("print_comments", "PrintComments", "bool")],
    "HtmlConverterOptions": [("show_hidden_slides", "ShowHiddenSlides", "bool"),
                             ("save_slide_in_svg_format", "SaveSlideInSVGFormat", "bool"),
                             ("slide_image_scale", "SlideImageScale", "float32"),
                             ("jpeg_quality", "JpegQuality", "uint8"),
                             ("pictures_compression", "PicturesCompression", "PicturesCompressionLevel"),
                             ("delete_pictures_cropped_areas", "DeletePicturesCroppedAreas", "bool")],
    "ImageConverterOptions": [("image_width", "ImageWidth", "int32"), ("image_height", "ImageHeight", "int32"),
                              ("image_scale", "ImageScale", "float32")],
    "NotesCommentsViewOptions": [("notes_position", "NotesPosition", "NotesPositions"),
                                 ("comments_position", "CommentsPosition", "CommentsPositions"),
                                 ("comments_area_color", "CommentsAreaColor", "colour"),
                                 ("comments_area_width", "CommentsAreaWidth", "int32"),
                                 ("show_comments_by_no_author", "ShowCommentsByNoAuthor", "bool")],
    "PdfConverterOptions": [("show_hidden_slides", "ShowHiddenSlides", "bool"),
                            ("compliance_level", "ComplianceLevel", "PdfComplianceLevel"),
                            ("use_flat_text_compression", "UseFlatTextCompression", "bool"),
                            ("embed_true_type_fonts_for_ascii", "EmbedTrueTypeFontsForASCII", "bool"),
                            ("embed_full_fonts", "EmbedFullFonts", "bool"),
                            ("rasterize_unsupported_font_styles", "RasterizeUnsupportedFontStyles", "bool"),
                            ("best_images_compression_ratio", "BestImagesCompressionRatio", "bool"),
                            ("jpeg_quality", "JpegQuality", "uint8"),
                            ("save_metafiles_as_png", "SaveMetafilesAsPng", "bool"),
                            ("sufficient_resolution", "SufficientResolution", "float32"),
                            ("password", "Password", "string"),
                            ("include_ole_data", "IncludeOleData", "bool")],
    "SvgConverterOptions": [("default_regular_font", "DefaultRegularFont", "string"),
                            ("use_frame_size", "UseFrameSize", "bool"),
                            ("use_frame_rotation", "UseFrameRotation", "bool"),
                            ("vectorize_text", "VectorizeText", "bool"),
                            ("metafile_rasterization_dpi", "MetafileRasterizationDpi", "int32"),
                            ("jpeg_quality", "JpegQuality", "int32"),
                            ("pictures_compression", "PicturesCompression", "PicturesCompressionLevel"),
                            ("delete_pictures_cropped_areas", "DeletePicturesCroppedAreas", "bool"),
                            ("link_external_fonts", "LinkExternalFonts", "bool")],
    "TiffConverterOptions": [("show_hidden_slides", "ShowHiddenSlides", "bool"),
                             ("multi_page", "MultiPage", "bool"),
                             ("image_width", "ImageWidth", "int32"), ("image_height", "ImageHeight", "int32"),
                             ("dpi", "Dpi", "uint32"),
                             ("compression_type", "CompressionType", "TiffCompressionTypes"),
                             ("pixel_format", "PixelFormat", "ImagePixelFormat"),
                             ("black_white_mode", "BlackWhiteMode", "BlackWhiteConversionMode")],
}
BASES = {"HtmlConverterOptions": "ConverterOptions", "ImageConverterOptions": "ConverterOptions",
         "PdfConverterOptions": "ConverterOptions", "TiffConverterOptions": "ConverterOptions",
         "HandoutViewOptions": "SlidesViewOptions", "NotesCommentsViewOptions": "SlidesViewOptions"}
SLIDE_TEXTS = ["text", "master_text", "layout_text", "notes_text", "comments_text"]
CONVERTERS = ["PresentationConverter", "PresentationMerger", "PresentationTextExtractor",
              "PresentationToHtmlConverter", "PresentationToJpegConverter", "PresentationToPdfConverter",
              "PresentationToPngConverter", "PresentationToSvgConverter", "PresentationToTiffConverter"]
METHODS = [("get_type", "method_descriptor"), ("_type_of", "staticmethod"), ("_cast_to", "staticmethod"),
           ("_cast_from", "method_descriptor"), ("_reinterpret_obj", "staticmethod"), ("_cast_as", "staticmethod"),
           ("_is_assignable", "staticmethod")]


def properties(name):
    """Every property of an option class, inherited ones first."""
    return OWN_PROPERTIES.get(BASES.get(name), []) + OWN_PROPERTIES[name]


def cls(name):
    return getattr(_kalvero, name)


def own_attributes(type_):
    return [name for name, value in vars(type_).items() if type(value).__name__ == "getset_descriptor"]


class NetSide:
    """What the stand-in's object holds, read through its control API."""

    def __init__(self):
        self.lib = control()
        self.lib.standin_control_option_value.restype = ctypes.c_int32
        self.lib.standin_control_option_value.argtypes = [ctypes.c_size_t, ctypes.c_char_p, ctypes.c_char_p,
                                                          ctypes.c_int32]
        self.lib.standin_control_new_slide_text.restype = ctypes.c_size_t
        self.lib.standin_control_new_slide_text.argtypes = [ctypes.c_char_p] * 5
        self.lib.standin_control_live_objects.restype = ctypes.c_uint32

    def value(self, obj, net_property):
        handle, name = fx.handle(obj)[1], net_property.encode()
        size = self.lib.standin_control_option_value(handle, name, None, 0)
        if size < 0:
            return None
        buffer = ctypes.create_string_buffer(size + 1)
        self.lib.standin_control_option_value(handle, name, buffer, size + 1)
        return buffer.raw[:size].decode("utf-8", "surrogatepass")

    def state(self, handle):
        return self.lib.standin_control_object_state(handle)

    def new_object(self, type_name, type_id=1000):
        return self.lib.standin_control_new_object(type_name.encode(), type_id)


def samples(kind):
    """(value set, value read back, what .NET received) for each kind."""
    if kind == "bool":
        return [(True, True, "bool:1"), (False, False, "bool:0")]
    if kind in ("int32", "uint8"):
        return [(77, 77, kind + ":77"), (0, 0, kind + ":0")]
    if kind == "uint32":
        return [(77, 77, "uint32:77"), (4294967295, 4294967295, "uint32:4294967295")]
    if kind == "float32":
        return [(0.1, 0.10000000149011612, "single:0.10000000149011612"), (2, 2.0, "single:2")]
    if kind == "string":
        return [("Arial", "Arial", "string:w1:len5:Arial"), (None, None, "null")]
    if kind == "colour":
        return [(lumbra.Color(0xFF102030), lumbra.Color(0xFF102030), "color:00000001FF102030")]
    if kind == "class":
        return [(_kalvero.HandoutViewOptions(), "same object", "object"),
                (_kalvero.NotesCommentsViewOptions(), "same object", "object"), (None, None, "object:0")]
    return [(member, member, f"enum:{member.value}") for member in getattr(_kalvero, kind)]


class Types(unittest.TestCase):
    def test_every_class_is_a_marked_wrapper_type(self):
        for name in list(NET_CLASS) + CONVERTERS:
            with self.subTest(name):
                type_ = cls(name)
                own = vars(type_)
                self.assertIs(getattr(kalvero, name), type_)
                self.assertEqual((type_.__module__, type_.__qualname__), ("kalvero", name))
                self.assertIsNone(own["_kalvero_clr_host"])
                self.assertIsNone(own["_kalvero_clr_castable_obj"])
                self.assertEqual(type_.__basicsize__, object.__basicsize__ + ctypes.sizeof(ctypes.c_void_p))
                self.assertIs(type_.__base__, cls(BASES[name]) if name in BASES else object)
                methods = ([("process", "staticmethod")] if name in CONVERTERS else []) + METHODS
                self.assertEqual([(m, type(own[m]).__name__) for m in own if m in dict(methods)], methods)
                self.assertNotIn("__dict__", own)
                self.assertNotIn("__weakref__", own)
                with self.assertRaises(TypeError):
                    type("Derived", (type_,), {})


class Properties(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.net = NetSide()

    def test_attributes_in_order_and_inherited_through_the_base_class(self):
        for name in OWN_PROPERTIES:
            with self.subTest(name):
                type_ = cls(name)
                self.assertEqual(own_attributes(type_), [a for a, _, _ in OWN_PROPERTIES[name]])
                if name in BASES:
                    self.assertIs(type_.__base__, cls(BASES[name]))
                    for attribute, _, _ in OWN_PROPERTIES.get(BASES[name], []):
                        self.assertIs(getattr(type_, attribute), vars(cls(BASES[name]))[attribute])
        self.assertEqual(own_attributes(_kalvero.SlideText), SLIDE_TEXTS)
        self.assertEqual(own_attributes(_kalvero.SlidesViewOptions), [])

    def test_every_property_reads_back_what_net_received(self):
        for name in OWN_PROPERTIES:
            obj = cls(name)()
            for attribute, net_property, kind in properties(name):
                for value, expected, received in samples(kind):
                    with self.subTest(f"{name}.{attribute} = {value!r}"):
                        setattr(obj, attribute, value)
                        got = getattr(obj, attribute)
                        if expected == "same object":
                            # A class-typed property reads back as its declared class.
                            self.assertIs(type(got), _kalvero.SlidesViewOptions)
                            self.assertTrue(got == value)
                            self.assertIsNot(got, value)
                            received = f"object:{fx.handle(value)[1]}"
                        else:
                            self.assertEqual(got, expected)
                            self.assertIs(type(got), type(expected))
                        self.assertEqual(self.net.value(obj, net_property), received)

    def test_every_value_read_can_be_set_back(self):
        for name in OWN_PROPERTIES:
            for attribute, _, kind in properties(name):
                for sample in [None] + [value for value, _, _ in samples(kind)]:
                    with self.subTest(f"{name}.{attribute} from {'the default' if sample is None else repr(sample)}"):
                        obj = cls(name)()
                        if sample is not None:
                            setattr(obj, attribute, sample)
                        value = getattr(obj, attribute)
                        setattr(obj, attribute, value)
                        again = getattr(obj, attribute)
                        self.assertTrue(again == value, (again, value))
                        self.assertIs(type(again), type(value))

    def test_a_new_object_reads_the_net_defaults(self):
        pdf = _kalvero.PdfConverterOptions()
        self.assertEqual((pdf.jpeg_quality, pdf.sufficient_resolution, pdf.password, pdf.slides_view_options),
                         (100, 96.0, None, None))
        self.assertIs(pdf.compliance_level, _kalvero.PdfComplianceLevel.PDF15)
        self.assertIs(pdf.embed_true_type_fonts_for_ascii, True)
        self.assertIs(_kalvero.TiffConverterOptions().pixel_format, _kalvero.ImagePixelFormat.FORMAT_24BPP_RGB)
        self.assertIsNone(_kalvero.NotesCommentsViewOptions().comments_area_color)

    def test_refused_values_leave_net_unchanged(self):
        overflow_c_long = "Python int too large to convert to C long"
        negative = "can't convert negative value to unsigned int"  # Python's own
        cases = [
            ("PdfConverterOptions", "show_hidden_slides", 1, TypeError, "can't build bool from 'int'"),
            ("PdfConverterOptions", "show_hidden_slides", None, TypeError, "can't build bool from 'NoneType'"),
            ("HtmlConverterOptions", "jpeg_quality", 256, OverflowError, "value '256' is out of the UINT8 range"),
            ("PdfConverterOptions", "jpeg_quality", -1, OverflowError, negative),
            ("PdfConverterOptions", "jpeg_quality", 5.0, TypeError, "integer argument expected, got 'float'"),
            ("PdfConverterOptions", "jpeg_quality", True, TypeError, "integer argument expected, got 'bool'"),
            ("ImageConverterOptions", "image_width", 2 ** 31, OverflowError, overflow_c_long),
            ("ImageConverterOptions", "image_height", -2 ** 31 - 1, OverflowError, overflow_c_long),
            ("TiffConverterOptions", "dpi", -1, OverflowError, negative),
            ("TiffConverterOptions", "dpi", 2 ** 32, OverflowError,
             "Python int too large to convert to C unsigned long"),
            ("ImageConverterOptions", "image_scale", "2", TypeError, "numeric argument expected, got 'str'"),
            ("PdfConverterOptions", "password", b"x", TypeError, "can't build String from 'bytes'"),
            ("PdfConverterOptions", "compliance_level", 3, TypeError,
             "can't build PdfComplianceLevel value from 'int'"),
            ("PdfConverterOptions", "compliance_level", _kalvero.ConvertFormat.PPS, TypeError,
             "can't build PdfComplianceLevel value from 'ConvertFormat'"),
            ("NotesCommentsViewOptions", "notes_position", _kalvero.CommentsPositions.BOTTOM, TypeError,
             "can't build NotesPositions value from 'CommentsPositions'"),
            ("NotesCommentsViewOptions", "comments_area_color", 0xFF102030, TypeError, "can't build Color from 'int'"),
            ("PdfConverterOptions", "slides_view_options", 5, TypeError,
             "can't build SlidesViewOptions value from 'int'"),
            # Another .NET class: asked of .NET, which refuses it.
            ("PdfConverterOptions", "slides_view_options", _kalvero.SvgConverterOptions(), TypeError,
             "can't build SlidesViewOptions value from 'kalvero.SvgConverterOptions'"),
        ]
        for name, attribute, value, error, text in cases:
            with self.subTest(f"{name}.{attribute} = {value!r}"):
                obj = cls(name)()
                net_property = dict((a, p) for a, p, _ in properties(name))[attribute]
                before = self.net.value(obj, net_property)
                with self.assertRaises(error) as raised:
                    setattr(obj, attribute, value)
                self.assertEqual(str(raised.exception), text)
                self.assertEqual(self.net.value(obj, net_property), before)

    def test_values_in_range_for_python_reach_net_which_decides(self):
        cases = [("SvgConverterOptions", "jpeg_quality", 256, "JpegQuality must be between 0 and 100, not 256."),
                 ("SvgConverterOptions", "metafile_rasterization_dpi", -1,
                  "MetafileRasterizationDpi must be between 0 and 2147483647, not -1.")]
        for name, attribute, value, text in cases:
            with self.subTest(attribute=attribute):
                with self.assertRaises(RuntimeError) as raised:
                    setattr(cls(name)(), attribute, value)
                self.assertEqual(str(raised.exception), "Proxy error(System.ArgumentOutOfRangeException): "
                                                        f"{text} (Parameter 'value')")

    def test_properties_cannot_be_deleted(self):
        for name in OWN_PROPERTIES:
            obj = cls(name)()
            for attribute, net_property, _ in properties(name):
                with self.subTest(f"{name}.{attribute}"):
                    before = self.net.value(obj, net_property)
                    with self.assertRaises(TypeError) as raised:
                        delattr(obj, attribute)
                    self.assertEqual(str(raised.exception),
                                     f"property '{attribute}' of 'kalvero.{name}' objects cannot be deleted")
                    self.assertEqual(self.net.value(obj, net_property), before)
        pdf = _kalvero.PdfConverterOptions()
        for action in (lambda: setattr(pdf, "no_such", 1), lambda: delattr(pdf, "no_such")):
            with self.assertRaises(AttributeError):
                action()

    def test_strings_of_every_width_cross_as_views_of_their_own_storage(self):
        class Text(str):
            pass

        pdf = _kalvero.PdfConverterOptions()
        cases = [("", 1), ("plain", 1), ("\xe9t\xe9", 1), ("\u03a9mega", 2), ("lone \ud800", 2),
                 ("\U0001F600!", 4), (Text("sub"), 1), ("x" * 10 ** 6, 1), ("\U0001F600" * 10 ** 6, 4)]
        for text, width in cases:
            with self.subTest(width=width, length=len(text)):
                pdf.password = text
                self.assertEqual(self.net.value(pdf, "Password"), f"string:w{width}:len{len(text)}:{text}")
                self.assertEqual(pdf.password, text)
                self.assertIs(type(pdf.password), str)
        # The inherited string property goes through the base class's table with this object.
        pdf.default_regular_font = "\u03a9"
        self.assertEqual(self.net.value(pdf, "DefaultRegularFont"), "string:w2:len1:\u03a9")

    def test_a_class_typed_property_asks_net_only_for_other_classes(self):
        # A failing btp_IsAssignable shows every question asked of .NET.
        child = run_python("""
            import kalvero
            from kalvero import _kalvero
            pdf = _kalvero.PdfConverterOptions()
            pdf.slides_view_options = _kalvero.HandoutViewOptions()
            print(type(pdf.slides_view_options).__name__)
            try:
                pdf.slides_view_options = _kalvero.PdfConverterOptions()
            except RuntimeError as error:
                print(error)
        """, KALVERO_STANDIN_THROW=NET_CLASS["SlidesViewOptions"] + "::btp_IsAssignable")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), [
            "SlidesViewOptions",
            "Proxy error(System.InvalidOperationException): Failure requested for "
            f"{NET_CLASS['SlidesViewOptions']}::btp_IsAssignable."])


class Construction(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.net = NetSide()

    def test_arguments_are_refused_before_net_is_asked(self):
        live = self.net.lib.standin_control_live_objects()
        for args, kwargs in (((1,), {}), ((), {"jpeg_quality": 5})):
            with self.subTest(args=args, kwargs=kwargs):
                with self.assertRaises(TypeError):
                    _kalvero.PdfConverterOptions(*args, **kwargs)
        self.assertEqual(self.net.lib.standin_control_live_objects(), live)

    def test_classes_without_a_constructor(self):
        log = LogWatch()
        live = self.net.lib.standin_control_live_objects()
        for name in ("SlideText", "SlidesViewOptions"):
            with self.subTest(name):
                with self.assertRaises(TypeError) as raised:
                    cls(name)()
                self.assertEqual(str(raised.exception), CONSTRUCTOR)
        self.assertEqual(log.events("interop", "FreeInstance"), [])
        self.assertEqual(self.net.lib.standin_control_live_objects(), live)

    def test_init_again_replaces_the_handle_only_when_the_constructor_succeeded(self):
        pdf = _kalvero.PdfConverterOptions()
        first = fx.handle(pdf)[1]
        pdf.jpeg_quality = 5
        pdf.__init__()
        second = fx.handle(pdf)[1]
        self.assertNotEqual(second, first)
        self.assertEqual(self.net.state(first), -1)
        self.assertEqual(pdf.jpeg_quality, 100)
        pdf.jpeg_quality = 6
        os.environ["KALVERO_STANDIN_THROW"] = NET_CLASS["PdfConverterOptions"] + "::ctor_000_PdfConverterOptions"
        try:
            with self.assertRaisesRegex(RuntimeError, "Failure requested"):
                pdf.__init__()
        finally:
            del os.environ["KALVERO_STANDIN_THROW"]
        self.assertEqual((fx.handle(pdf)[1], pdf.jpeg_quality), (second, 6))

    def test_a_handle_returned_with_an_error_is_released(self):
        first, made = self.net.new_object("Kalvero.X"), self.net.new_object("Kalvero.X")
        wrapper = fx.wrap(first, _kalvero.ConverterOptions)
        with self.assertRaisesRegex(RuntimeError, "^raised by .NET$"):
            frame.construct(wrapper, made, True)
        self.assertEqual((fx.handle(wrapper)[1], self.net.state(first), self.net.state(made)), (first, 0, -1))
        made = self.net.new_object("Kalvero.X")
        frame.construct(wrapper, made, False)
        self.assertEqual((fx.handle(wrapper)[1], self.net.state(first)), (made, -1))


class ReturnedValues(unittest.TestCase):
    """Getters and casts driven by fake delegates: what .NET hands back with an error pending, or
    a failure that .NET did not report."""

    @classmethod
    def setUpClass(cls):
        cls.net = NetSide()

    def test_a_value_returned_with_an_error_is_released(self):
        text = "held by .NET" + str(id(self))
        before = sys.getrefcount(text)
        with self.assertRaisesRegex(RuntimeError, "^raised by .NET$"):
            frame.get_string(text, True)
        self.assertEqual(sys.getrefcount(text), before)
        self.assertIs(frame.get_string(text, False), text)
        with self.assertRaises(SystemError) as raised:
            frame.get_string(None, False)
        self.assertEqual(str(raised.exception), "get_Fake reported a failure without an error")

        handle = self.net.new_object("Kalvero.SlidesViewOptions")
        with self.assertRaisesRegex(RuntimeError, "^raised by .NET$"):
            frame.get_object(handle, True)
        self.assertEqual(self.net.state(handle), -1)

    def test_every_out_handle_of_a_cast_is_released_or_wrapped(self):
        target = _kalvero.SlidesViewOptions
        source = _kalvero.HandoutViewOptions()
        for cast in ("cast_to", "cast_as"):
            call = getattr(frame, cast)
            method = "btp_CastTo" if cast == "cast_to" else "btp_CastAs"
            for code, raise_, outcome in ((0, False, "not castable"), (-1, False, SystemError),
                                          (1, True, RuntimeError), (-1, True, RuntimeError), (1, False, "wrapped")):
                with self.subTest(cast=cast, code=code, raise_=raise_):
                    handle = self.net.new_object("Kalvero.HandoutViewOptions")
                    arguments = (target, handle, code, raise_) if cast == "cast_to" else (source, target, handle,
                                                                                           code, raise_)
                    if isinstance(outcome, type):
                        with self.assertRaises(outcome) as raised:
                            call(*arguments)
                        if outcome is SystemError:
                            self.assertEqual(str(raised.exception), f"{method} reported a failure without an error")
                        self.assertEqual(self.net.state(handle), -1)
                        continue
                    result = call(*arguments)
                    self.assertEqual(result.code, code)
                    if outcome == "not castable":
                        self.assertFalse(result.has_value)
                        self.assertEqual(self.net.state(handle), -1)
                    else:
                        self.assertIs(type(result.value), target)
                        self.assertEqual(fx.handle(result.value)[1], handle)
                        del result
                        self.assertEqual(self.net.state(handle), -1)


class SlideTexts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.net = NetSide()

    def make(self, *texts):
        handle = self.net.lib.standin_control_new_slide_text(*[t if t is None else t.encode() for t in texts])
        return fx.wrap(handle, _kalvero.SlideText)

    def test_read_only_texts(self):
        slide = self.make("Welcome", "Company", None, "Say hello", "\u03a9")
        self.assertEqual([getattr(slide, a) for a in SLIDE_TEXTS], ["Welcome", "Company", None, "Say hello", "\u03a9"])
        for action in (lambda: setattr(slide, "text", "x"), lambda: delattr(slide, "text")):
            with self.assertRaises(AttributeError):
                action()
        self.assertEqual(slide.text, "Welcome")

    def test_wrapped_by_its_own_class(self):
        slide = self.make("a", "b", "c", "d", "e")
        self.assertEqual(repr(slide), "Kalvero.SlideText")
        self.assertIs(type(_kalvero.SlideText._cast_to(slide).value), _kalvero.SlideText)
        self.assertIsNone(fx.wrap(0, _kalvero.SlideText))


class Casts(unittest.TestCase):
    def assert_cast(self, result, code, value_type=None):
        self.assertIs(type(result), tidwel.CastResult)
        self.assertEqual((result.code, result.has_value), (code, value_type is not None))
        if value_type is not None:
            self.assertIs(type(result.value), value_type)

    def test_static_casts(self):
        pdf, handout = _kalvero.PdfConverterOptions(), _kalvero.HandoutViewOptions()
        options = _kalvero.ConverterOptions
        self.assert_cast(_kalvero.PdfConverterOptions._cast_to(5), 0)
        self.assert_cast(_kalvero.PdfConverterOptions._cast_as(None), 0)
        none = _kalvero.PdfConverterOptions._cast_to(None)  # asks .NET with a null handle
        self.assertEqual((none.code, none.value), (1, None))
        # A derived .NET object comes back as the class asked, never as its own.
        self.assert_cast(options._cast_to(pdf), 1, options)
        self.assert_cast(options._cast_as(pdf), 1, options)
        self.assert_cast(_kalvero.PdfConverterOptions._cast_as(handout), 0)
        with self.assertRaisesRegex(RuntimeError, "InvalidCastException"):
            _kalvero.PdfConverterOptions._cast_to(handout)
        self.assertIs(type(options._reinterpret_obj(pdf)), options)
        self.assertTrue(options._reinterpret_obj(pdf) == pdf)
        self.assertEqual((options._is_assignable(pdf), _kalvero.PdfConverterOptions._is_assignable(handout),
                          _kalvero.PdfConverterOptions._is_assignable("x")), (True, False, False))
        with self.assertRaises(TypeError) as raised:
            _kalvero.PdfConverterOptions._reinterpret_obj("x")
        self.assertEqual(str(raised.exception), "_reinterpret_obj() expects a .Net Object argument, got a str object")
        self.assert_cast(pdf._cast_from(pdf), 0)
        for type_ in (_kalvero.PdfConverterOptions._type_of(), pdf.get_type()):
            self.assertIs(type(type_), ostrix.Type)

    def test_failures_that_net_did_not_report(self):
        pdf = NET_CLASS["PdfConverterOptions"]
        answers = ",".join(f"{pdf}::{method}={value}" for method, value in (
            ("btp_TypeOf", 0), ("btp_CastTo", -1), ("btp_CastAs", -1), ("btp_ReInterpretObj", 0)))
        code = """
            import kalvero
            from kalvero import _kalvero
            c = _kalvero.PdfConverterOptions
            other = _kalvero.HtmlConverterOptions()
            for call in (c._type_of, lambda: c._cast_to(other), lambda: c._cast_as(other),
                         lambda: c._reinterpret_obj(other)):
                try:
                    call()
                except SystemError as error:
                    print(error)
        """
        child = run_python(code, KALVERO_STANDIN_ANSWER=answers)
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), [f"{m} reported a failure without an error" for m in (
            "btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_ReInterpretObj")])

    def test_converter_classes_cast_nothing(self):
        svg = _kalvero.PresentationToSvgConverter
        self.assert_cast(svg._cast_to(1), 0)
        self.assert_cast(svg._cast_as(_kalvero.PdfConverterOptions()), 0)
        self.assertIs(svg._is_assignable(_kalvero.PdfConverterOptions()), False)
        with self.assertRaises(TypeError) as raised:
            svg._reinterpret_obj(1)
        self.assertEqual(str(raised.exception), "cannot convert from  'int' to 'kalvero.PresentationToSvgConverter'")
        self.assertIs(type(svg._type_of()), ostrix.Type)
        with self.assertRaises(TypeError) as raised:
            svg()
        self.assertEqual(str(raised.exception), CONSTRUCTOR)


class Readiness(unittest.TestCase):
    # Runs `calls` (texts of expressions) in a child with `hidden` refused, printing for each the
    # error chain or the type name of the result.
    RUN = DESCRIBE_CHAIN + """
import os, ctypes, kalvero, support, _fixture_wrappers as fx
from kalvero import _kalvero
results = []
for call in CALLS:
    try:
        results.append(type(eval(call)).__name__)
    except TypeError as error:
        results.append(describe_chain(error))
print(json.dumps(results))
"""

    def run_calls(self, hidden, calls, prelude=""):
        child = run_python(self.RUN.replace("for call in", prelude + "\nfor call in").replace("CALLS", repr(calls)),
                           KALVERO_STANDIN_HIDE=hidden)
        self.assertEqual(child.returncode, 0, child.stderr)
        return child, json.loads(child.stdout.splitlines()[-1])

    def binding_error(self, name, method):
        return (f"While initializing the host for the '{NET_CLASS[name]} (Assembly=TmxInterop.Kalvero)' type, an "
                f"error occurred - Method '{method}' not found (error=-2146233069)")

    def test_a_failed_base_class_fails_its_derived_classes_only(self):
        text = self.binding_error("ConverterOptions", "get_DefaultRegularFont")
        handle = "c.standin_control_new_object(b'Kalvero.PdfConverterOptions', 85)"
        _, results = self.run_calls(NET_CLASS["ConverterOptions"] + "::get_DefaultRegularFont", [
            "_kalvero.PdfConverterOptions()", "_kalvero.ConverterOptions()",
            f"fx.wrap({handle}, _kalvero.PdfConverterOptions)",
            "_kalvero.PdfConverterOptions._type_of()", "_kalvero.SvgConverterOptions()",
            "_kalvero.HandoutViewOptions()"], prelude="c = support.control()")
        chained = [{"type": "TypeError", "text": NOT_INITIALIZED, "cause_is_context": True},
                   {"type": "TypeError", "text": text, "cause_is_context": True}]
        own = [{"type": "TypeError", "text": text, "cause_is_context": True}]
        self.assertEqual(results, [chained, own, chained, chained, "SvgConverterOptions", "HandoutViewOptions"])

    def test_a_class_that_refers_to_a_failed_class_stays_usable(self):
        # .NET is handed a SlidesViewOptions object straight through the raw setter, which the
        # module cannot do while that class is not ready.
        prelude = """
c = support.control()
wrapper = ctypes.CDLL(os.path.join(support.NETCORE_DIR, "kalvero.embed.coreclrwrap.so"))
entry = ctypes.c_void_p()
assert wrapper.coreclr_wrap_create_delegate(b"TmxInterop.Kalvero", NET_CLASS.encode(), b"set_SlidesViewOptions",
                                            ctypes.byref(entry)) == 0
set_raw = ctypes.PYFUNCTYPE(None, ctypes.c_size_t, ctypes.c_size_t)(entry.value)
held = _kalvero.ConverterOptions()
view = c.standin_control_new_object(b"Kalvero.HandoutViewOptions", 81)
""".replace("NET_CLASS", repr(NET_CLASS["ConverterOptions"]))
        text = self.binding_error("SlidesViewOptions", "btp_CastAs")
        own = [{"type": "TypeError", "text": text, "cause_is_context": True}]
        _, results = self.run_calls(NET_CLASS["SlidesViewOptions"] + "::btp_CastAs", [
            "_kalvero.HandoutViewOptions()", "_kalvero.ConverterOptions()",
            "setattr(held, 'slides_view_options', None)", "held.slides_view_options",
            "set_raw(fx.handle(held)[1], view), c.standin_control_free_object(view)", "held.slides_view_options",
            "held.slides_view_options"], prelude=prelude)
        chained = [{"type": "TypeError", "text": NOT_INITIALIZED, "cause_is_context": True}] + own
        # Each refused read released the handle .NET returned: the child leaks none.
        self.assertEqual(results, [chained, "ConverterOptions", "NoneType", "NoneType", "tuple", own, own])


class NoGrowth(unittest.TestCase):
    def test_no_reference_or_handle_growth(self):
        net = NetSide()
        pdf, notes, handout = (_kalvero.PdfConverterOptions(), _kalvero.NotesCommentsViewOptions(),
                               _kalvero.HandoutViewOptions())
        text, member, colour = "font" + str(id(self)), _kalvero.PdfComplianceLevel.PDF_A1B, lumbra.Color(7)
        held = (pdf, notes, handout, text, member, colour)
        before, live = None, None
        for round_ in range(100001):
            if round_ == 1:  # after .NET took its own reference of `handout`
                before, live = [sys.getrefcount(x) for x in held], net.lib.standin_control_live_objects()
            pdf.password = text
            pdf.password
            pdf.compliance_level = member
            pdf.compliance_level
            pdf.jpeg_quality = 5
            pdf.jpeg_quality
            pdf.sufficient_resolution = 1.5
            pdf.sufficient_resolution
            pdf.slides_view_options = handout
            pdf.slides_view_options
            notes.comments_area_color = colour
            notes.comments_area_color
            try:
                pdf.jpeg_quality = 256
            except OverflowError:
                pass
        self.assertEqual([sys.getrefcount(x) for x in held], before)
        self.assertEqual(net.lib.standin_control_live_objects(), live)


if __name__ == "__main__":
    unittest.main()
