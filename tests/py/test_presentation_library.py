"""The stand-in presentation library behind the converter classes: its text format, the record a
conversion writes, the .NET exceptions of bad files and names, and the checks its option setters
make."""

import ctypes
import math
import os
import tempfile
import unittest

from kalvero import _kalvero, lumbra

import _fixture_wrappers as fx
from support import LogWatch, control

PROXY = "Proxy error({}): {}"
PDF_CONVERTER = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C"
PDF_OPTIONS = "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC"


class PresentationLibrary(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="kalvero-library-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as file:
            file.write(data)
        return self.path(name)

    def assert_net_error(self, call, net_type, message):
        with self.assertRaises(RuntimeError) as raised:
            call()
        self.assertEqual(str(raised.exception), PROXY.format(net_type, message))

    def test_malformed_presentations_name_the_line_and_the_reason(self):
        cases = [
            (b"", 1, "the first line must be 'kpres 1'"),
            (b"# a remark only\n\n", 3, "the first line must be 'kpres 1'"),
            (b"kpres 2\nslide\n", 1, "the first line must be 'kpres 1'"),
            (b"kpres 1\n", 2, "no slide"),
            (b"kpres 1\nnotes: early\n", 2, "'notes' before the first slide"),
            (b"kpres 1\nslide\nTEXT: shouting\n", 3, "unknown line 'TEXT: shouting'"),
            (b"kpres 1\nslide\nslide 2\n", 3, "unknown line 'slide 2'"),
            (b"kpres 1\nslide\ntext: caf\xe9\n", 3, "not UTF-8"),
        ]
        output = self.path("out.pdf")
        for data, line, reason in cases:
            with self.subTest(data=data):
                name = self.write("bad.kpres", data)
                self.assert_net_error(lambda: _kalvero.PresentationToPdfConverter.process(name, output),
                                      "System.IO.InvalidDataException",
                                      f"The presentation '{name}' is malformed: line {line}: {reason}.")
                self.assertFalse(os.path.exists(output))

    def test_settings_changed_in_the_process_apply_to_the_next_call(self):
        name, output = self.write("in.kpres", b"kpres 1\nslide\n"), self.path("out.pdf")
        options = _kalvero.PdfConverterOptions()
        convert = PDF_CONVERTER + "::call_000_Process"
        # settings, then whether the conversion ran, and what the call raised
        steps = [
            ({"KALVERO_STANDIN_RETURN": PDF_CONVERTER + "::*"}, False, None),
            ({"KALVERO_STANDIN_RETURN": convert, "KALVERO_STANDIN_THROW": convert}, False, None),
            ({"KALVERO_STANDIN_THROW": convert}, False, "Failure requested for " + convert + "."),
            ({}, True, None),
        ]
        variables = ("KALVERO_STANDIN_RETURN", "KALVERO_STANDIN_THROW")
        self.assertFalse(any(variable in os.environ for variable in variables))
        self.addCleanup(lambda: [os.environ.pop(variable, None) for variable in variables])
        for settings, converts, raised in steps:
            with self.subTest(settings=settings):
                for variable in variables:
                    os.environ.pop(variable, None)
                os.environ.update(settings)
                log = LogWatch()
                if raised is None:
                    self.assertIsNone(_kalvero.PresentationToPdfConverter.process(name, output))
                else:
                    with self.assertRaises(RuntimeError) as error:
                        _kalvero.PresentationToPdfConverter.process(name, output)
                    self.assertIn(raised, str(error.exception))
                self.assertEqual(len(log.events("interop", "process")), int(converts))
                self.assertEqual(os.path.exists(output), converts)
        # A method of a result answers zero, raising nothing.
        os.environ["KALVERO_STANDIN_RETURN"] = PDF_OPTIONS + "::get_JpegQuality"
        self.assertEqual(options.jpeg_quality, 0)
        del os.environ["KALVERO_STANDIN_RETURN"]
        self.assertEqual(options.jpeg_quality, 100)

    def test_the_record_holds_what_reached_the_library(self):
        name = self.write("in.kpres", "\r\n".join([
            "  kpres 1  ", "# remark", "slide", "text: Hello", "text:  wörld  ", "notes: n\"q\\",
            "comment: one", "comment: two", "", "slide", "master: M", "layout: L", "text: \U0001F600", ""
        ]).encode("utf-8"))
        output = self.path("out.pdf")
        view = _kalvero.NotesCommentsViewOptions()
        view.comments_area_color = lumbra.Color(0x80FF0000)
        options = _kalvero.PdfConverterOptions()
        options.slides_view_options = view
        options.password = "\udc80\u20ac"
        options.sufficient_resolution = 0.1
        del view  # the options object keeps a reference of its own
        _kalvero.PresentationToPdfConverter.process(name, output, options)
        with open(output, "rb") as record:
            text = record.read().decode("utf-8")
        view_record = ('{"type":"Kalvero.NotesCommentsViewOptions","NotesPosition":"enum:0",'
                       '"CommentsPosition":"enum:0","CommentsAreaColor":"color:0000000180FF0000",'
                       '"CommentsAreaWidth":"int32:200","ShowCommentsByNoAuthor":"bool:0"}')
        options_record = (
            '{"type":"Kalvero.PdfConverterOptions","SlidesViewOptions":' + view_record + ','
            '"DefaultRegularFont":"null","ShowHiddenSlides":"bool:0","ComplianceLevel":"enum:0",'
            '"UseFlatTextCompression":"bool:0","EmbedTrueTypeFontsForASCII":"bool:1","EmbedFullFonts":"bool:0",'
            '"RasterizeUnsupportedFontStyles":"bool:0","BestImagesCompressionRatio":"bool:0",'
            '"JpegQuality":"uint8:100","SaveMetafilesAsPng":"bool:1",'
            '"SufficientResolution":"single:0.10000000149011612","Password":"string:w2:len2:\\udc80\u20ac",'
            '"IncludeOleData":"bool:0"}')
        expected = (
            '{"class":"PresentationToPdfConverter","overload":"call_001_Process","format":"pdf",'
            '"inputs":[' + '"' + name + '"],"output":"' + output + '","options":' + options_record + ','
            '"slides":[{"text":"Hello\\u000aw\u00f6rld","master":"","layout":"","notes":"n\\"q\\\\",'
            '"comments":"one\\u000atwo"},{"text":"\U0001F600","master":"M","layout":"L","notes":"",'
            '"comments":""}]}\n')
        self.assertEqual(text, expected)

    def test_the_format_of_each_converter(self):
        name = self.write("deck.kpres", b"kpres 1\nslide\n")
        output = self.path("out")
        cases = [
            (_kalvero.PresentationConverter, (), "pptx"),
            (_kalvero.PresentationConverter, (_kalvero.ConvertFormat.ODP,), "odp"),
            (_kalvero.PresentationToHtmlConverter, (), "html"),
            (_kalvero.PresentationToTiffConverter, (), "tiff"),
        ]
        for converter, more, format_ in cases:
            with self.subTest(converter=converter, more=more):
                converter.process(name, output, *more)
                with open(output, encoding="utf-8") as record:
                    self.assertIn(f'"format":"{format_}"', record.read())

    def test_an_image_converter_without_an_output_name_writes_beside_its_input(self):
        cases = [("deck.kpres", "deck.jpeg"), ("deck", "deck.jpeg"), (".deck", ".deck.jpeg"),
                 ("a.b/deck", "a.b/deck.jpeg"), ("a.b/x.y.kpres", "a.b/x.y.jpeg")]
        os.mkdir(self.path("a.b"))
        for given, written in cases:
            with self.subTest(given=given):
                name = self.write(given, b"kpres 1\nslide\n")
                _kalvero.PresentationToJpegConverter.process(name)
                with open(self.path(written), encoding="utf-8") as record:
                    self.assertIn(f'"output":"{self.path(written)}"', record.read())

    def test_bad_names_and_files_raise_what_a_user_expects(self):
        good = self.write("in.kpres", b"kpres 1\nslide\n")
        os.mkdir(self.path("folder"))
        relative = os.path.relpath(self.path("missing.kpres"))
        cases = [
            (None, "o", "System.ArgumentNullException", "Value cannot be null. (Parameter 'inputFileName')"),
            (good, None, "System.ArgumentNullException", "Value cannot be null. (Parameter 'outputFileName')"),
            ("", "o", "System.ArgumentException", "The value cannot be an empty string. (Parameter 'inputFileName')"),
            (good, "a\0b", "System.ArgumentException", "Illegal characters in path. (Parameter 'outputFileName')"),
            (good, "\ud800", "System.ArgumentException", "Illegal characters in path. (Parameter 'outputFileName')"),
            (relative, "o", "System.IO.FileNotFoundException", f"Could not find file '{self.path('missing.kpres')}'."),
            (self.path("no/in.kpres"), "o", "System.IO.DirectoryNotFoundException",
             f"Could not find a part of the path '{self.path('no/in.kpres')}'."),
            (self.path("folder") + "/", "o", "System.UnauthorizedAccessException",
             f"Access to the path '{self.path('folder')}' is denied."),
            (good, self.path("no/out.pdf"), "System.IO.DirectoryNotFoundException",
             f"Could not find a part of the path '{self.path('no/out.pdf')}'."),
            (good, self.path("folder"), "System.UnauthorizedAccessException",
             f"Access to the path '{self.path('folder')}' is denied."),
        ]
        for input_name, output_name, net_type, message in cases:
            with self.subTest(input_name=input_name, output_name=output_name):
                self.assert_net_error(
                    lambda: _kalvero.PresentationToPdfConverter.process(input_name, output_name),
                    net_type, message)

    def test_the_merger_reads_every_kind_of_name_list(self):
        first = self.write("first.kpres", b"kpres 1\nslide\ntext: 1\n")
        second = self.write("second.kpres", b"kpres 1\nslide\ntext: 2\nslide\ntext: 3\n")
        output = self.path("merged")
        for names in ([first, second], (first, second), type("Names", (list,), {})([first, second])):
            with self.subTest(names=type(names)):
                _kalvero.PresentationMerger.process(names, output)
                with open(output, encoding="utf-8") as record:
                    text = record.read()
                self.assertIn(f'"inputs":["{first}","{second}"]', text)
                self.assertEqual([text.count(f'"text":"{n}"') for n in "123"], [1, 1, 1])
        # A str is a sequence of one-character names.
        self.assert_net_error(lambda: _kalvero.PresentationMerger.process("zq", output),
                              "System.IO.FileNotFoundException", f"Could not find file '{os.path.abspath('z')}'.")
        self.assert_net_error(lambda: _kalvero.PresentationMerger.process([first, None], output),
                              "System.ArgumentNullException", "Value cannot be null. (Parameter 'inputFileNames')")
        self.assert_net_error(lambda: _kalvero.PresentationMerger.process([], output), "System.ArgumentException",
                              "At least one presentation is needed. (Parameter 'inputFileNames')")
        with self.assertRaisesRegex(TypeError, r"^can't build String from 'int'$"):
            _kalvero.PresentationMerger.process([first, 5], output)

    def test_setters_refuse_what_the_library_refuses_and_keep_the_old_value(self):
        lib = control()
        lib.standin_control_option_value.restype = ctypes.c_int32
        lib.standin_control_option_value.argtypes = [ctypes.c_size_t, ctypes.c_char_p, ctypes.c_char_p,
                                                     ctypes.c_int32]

        def stored(obj, net_property):
            buffer = ctypes.create_string_buffer(64)
            lib.standin_control_option_value(fx.handle(obj)[1], net_property.encode(), buffer, 64)
            return buffer.value.decode()

        cases = [
            ("HtmlConverterOptions", "jpeg_quality", "JpegQuality", 101, "between 0 and 100, not 101"),
            ("SvgConverterOptions", "jpeg_quality", "JpegQuality", -1, "between 0 and 100, not -1"),
            ("SvgConverterOptions", "metafile_rasterization_dpi", "MetafileRasterizationDpi", -1,
             "between 0 and 2147483647, not -1"),
            ("TiffConverterOptions", "dpi", "Dpi", 0, "between 1 and 4294967295, not 0"),
            ("TiffConverterOptions", "image_width", "ImageWidth", -1, "between 0 and 2147483647, not -1"),
            ("NotesCommentsViewOptions", "comments_area_width", "CommentsAreaWidth", -5,
             "between 0 and 2147483647, not -5"),
            ("ImageConverterOptions", "image_scale", "ImageScale", 0.0,
             "between 0 (exclusive) and inf (exclusive), not 0"),
            ("HtmlConverterOptions", "slide_image_scale", "SlideImageScale", math.nan,
             "between 0 (exclusive) and inf (exclusive), not nan"),
            ("PdfConverterOptions", "sufficient_resolution", "SufficientResolution", -math.inf,
             "between 0 (exclusive) and inf (exclusive), not -inf"),
        ]
        for class_name, attribute, net_property, value, range_text in cases:
            with self.subTest(class_name=class_name, attribute=attribute):
                options = getattr(_kalvero, class_name)()
                before = stored(options, net_property)
                self.assert_net_error(lambda: setattr(options, attribute, value),
                                      "System.ArgumentOutOfRangeException",
                                      f"{net_property} must be {range_text}. (Parameter 'value')")
                self.assertEqual(stored(options, net_property), before)


if __name__ == "__main__":
    unittest.main()
