"""The delegate tables and readiness of the nineteen generated classes, end to end against the
stand-in .NET side: nothing is bound at import; a class binds its .NET wrapper class at its first
use, in its declared order, up to the first method that cannot be bound, once for the process; a
derived class is ready only when its own table and its base class are."""

import json
import unittest

from support import DESCRIBE_CHAIN, run_python

NOT_INITIALIZED = "one or more refereced type is not initialized"
MISSING_METHOD = -2146233069
CASTS = ["btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable"]


def accessors(*names):
    return [accessor + name for name in names for accessor in ("get_", "set_")]


# Each class's .NET wrapper class and its methods in binding order.
CLASSES = {
    "ConverterOptions": ("TmxNs_Kalvero.TmxCs_Converte_97377DD6", ["ctor_000_ConverterOptions"] + accessors(
        "SlidesViewOptions", "DefaultRegularFont") + CASTS),
    "HandoutViewOptions": ("TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97", ["ctor_000_HandoutViewOptions"] + accessors(
        "Handout", "PrintSlideNumbers", "PrintFrameSlide", "PrintComments") + CASTS),
    "HtmlConverterOptions": ("TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31", ["ctor_000_HtmlConverterOptions"] + accessors(
        "ShowHiddenSlides", "SaveSlideInSVGFormat", "SlideImageScale", "JpegQuality", "PicturesCompression",
        "DeletePicturesCroppedAreas") + CASTS),
    "ImageConverterOptions": ("TmxNs_Kalvero.TmxCs_ImageCon_10AD587E", ["ctor_000_ImageConverterOptions"]
                              + accessors("ImageWidth", "ImageHeight", "ImageScale") + CASTS),
    "NotesCommentsViewOptions": ("TmxNs_Kalvero.TmxCs_NotesCom_097022D6", ["ctor_000_NotesCommentsViewOptions"]
                                 + accessors("NotesPosition", "CommentsPosition", "CommentsAreaColor",
                                             "CommentsAreaWidth", "ShowCommentsByNoAuthor") + CASTS),
    "PdfConverterOptions": ("TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC", ["ctor_000_PdfConverterOptions"] + accessors(
        "ShowHiddenSlides", "ComplianceLevel", "UseFlatTextCompression", "EmbedTrueTypeFontsForASCII",
        "EmbedFullFonts", "RasterizeUnsupportedFontStyles", "BestImagesCompressionRatio", "JpegQuality",
        "SaveMetafilesAsPng", "SufficientResolution", "Password", "IncludeOleData") + CASTS),
    "PresentationConverter": ("TmxNs_Kalvero.TmxCs_Presenta_799BF945",
                              ["call_000_Process", "call_001_Process", "call_002_Process", "btp_TypeOf"]),
    "PresentationMerger": ("TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF", ["call_000_Process", "btp_TypeOf"]),
    "PresentationTextExtractor": ("TmxNs_Kalvero.TmxCs_Presenta_245C4208",
                                  ["call_000_Process", "call_001_Process", "btp_TypeOf"]),
    "PresentationToHtmlConverter": ("TmxNs_Kalvero.TmxCs_Presenta_47CD11CC", ["call_000_Process", "call_001_Process",
                                    "call_002_Process", "call_003_Process", "btp_TypeOf"]),
    "PresentationToJpegConverter": ("TmxNs_Kalvero.TmxCs_Presenta_E2293843",
                                    ["call_000_Process", "call_001_Process", "call_002_Process", "btp_TypeOf"]),
    "PresentationToPdfConverter": ("TmxNs_Kalvero.TmxCs_Presenta_F0947B5C", ["call_000_Process", "call_001_Process",
                                   "call_002_Process", "call_003_Process", "btp_TypeOf"]),
    "PresentationToPngConverter": ("TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6",
                                   ["call_000_Process", "call_001_Process", "call_002_Process", "btp_TypeOf"]),
    "PresentationToSvgConverter": ("TmxNs_Kalvero.TmxCs_Presenta_00EC9A47",
                                   ["call_000_Process", "call_001_Process", "call_002_Process", "btp_TypeOf"]),
    "PresentationToTiffConverter": ("TmxNs_Kalvero.TmxCs_Presenta_8F37997F",
                                    ["call_000_Process", "call_001_Process", "call_002_Process", "btp_TypeOf"]),
    "SlideText": ("TmxNs_Kalvero.TmxCs_SlideTex_EDFAB488",
                  ["get_Text", "get_MasterText", "get_LayoutText", "get_NotesText", "get_CommentsText"] + CASTS),
    "SlidesViewOptions": ("TmxNs_Kalvero.TmxCs_SlidesVi_168A0B4E", CASTS),
    "SvgConverterOptions": ("TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E", ["ctor_000_SvgConverterOptions"] + accessors(
        "DefaultRegularFont", "UseFrameSize", "UseFrameRotation", "VectorizeText", "MetafileRasterizationDpi",
        "JpegQuality", "PicturesCompression", "DeletePicturesCroppedAreas", "LinkExternalFonts") + CASTS),
    "TiffConverterOptions": ("TmxNs_Kalvero.TmxCs_TiffConv_02CA7965", ["ctor_000_TiffConverterOptions"] + accessors(
        "ShowHiddenSlides", "MultiPage", "ImageWidth", "ImageHeight", "Dpi", "CompressionType", "PixelFormat",
        "BlackWhiteMode") + CASTS),
}
BASES = {"HtmlConverterOptions": "ConverterOptions", "ImageConverterOptions": "ConverterOptions",
         "PdfConverterOptions": "ConverterOptions", "TiffConverterOptions": "ConverterOptions",
         "HandoutViewOptions": "SlidesViewOptions", "NotesCommentsViewOptions": "SlidesViewOptions"}
NET_CLASS = {name: net_class for name, (net_class, _) in CLASSES.items()}

# Asks the fixture's private copy for the readiness of each named class in turn, twice, and
# prints [name, log position before the first ask, first record, second record] for each.
READINESS = DESCRIBE_CHAIN + """
import os, sys
import kalvero, _fixture_generated as fixture
fixture.start()
def log_length():
    with open(os.environ["KALVERO_STANDIN_LOG"]) as log:
        return sum(1 for _ in log)
asked = []
for name in NAMES:
    mark = log_length()
    asked.append([name, mark, fixture.readiness(name), fixture.readiness(name)])
print(json.dumps(asked))
"""


def binding_error(cls, method, code=MISSING_METHOD):
    return (f"While initializing the host for the '{NET_CLASS[cls]} (Assembly=TmxInterop.Kalvero)' type, an "
            f"error occurred - Method '{method}' not found (error={code})")


def requests(log, net_class):
    """(method, result) of every delegate the child asked for of `net_class`, in order."""
    return [(e[2]["method"], e[2]["result"]) for e in log
            if e[:2] == ("runtime", "create_delegate") and e[2]["type"] == net_class]


def ask(names, **settings):
    child = run_python(READINESS.replace("NAMES", repr(list(names))), **settings)
    if child.returncode != 0:
        raise AssertionError(child.stderr)
    asked = json.loads(child.stdout.splitlines()[-1])
    return child, {name: (mark, tuple(first), tuple(second)) for name, mark, first, second in asked}


class BindingOrder(unittest.TestCase):
    def test_nothing_is_bound_at_import(self):
        child = run_python("import kalvero")
        self.assertEqual(child.returncode, 0, child.stderr)
        asked = [e[2]["type"] for e in child.events("runtime", "create_delegate")]
        self.assertTrue(asked)
        self.assertEqual([t for t in asked if t.startswith("TmxNs_Kalvero.")], [])

    def test_each_class_binds_its_methods_in_order_at_its_first_use(self):
        # Bases last: the first class derived from each is then the one whose first use binds it.
        names = sorted(CLASSES, key=lambda name: name in BASES.values())
        child, asked = ask(names)
        for name in names:
            with self.subTest(name):
                net_class, methods = CLASSES[name]
                self.assertEqual(asked[name][1:], ((False, False, ""), (False, False, "")))
                self.assertEqual(requests(child.log, net_class), [(m, "ok") for m in methods])
                first_use = min(asked[n][0] for n in names if n == name or BASES.get(n) == name)
                self.assertEqual(requests(child.log[:first_use], net_class), [], "bound before its first use")
        # The base class's table comes right after the own table of the first class derived from it.
        for base in set(BASES.values()):
            derived = next(n for n in names if BASES.get(n) == base)
            after = [e[2]["type"] for e in child.log[asked[derived][0]:] if e[:2] == ("runtime", "create_delegate")]
            own, theirs = len(CLASSES[derived][1]), len(CLASSES[base][1])
            self.assertEqual(after[:own + theirs], [NET_CLASS[derived]] * own + [NET_CLASS[base]] * theirs)


class Readiness(unittest.TestCase):
    def test_a_missing_method_stops_the_binding_for_good(self):
        hidden = NET_CLASS["PdfConverterOptions"] + "::set_ShowHiddenSlides"
        child, asked = ask(["PdfConverterOptions", "ConverterOptions", "SvgConverterOptions"],
                           KALVERO_STANDIN_HIDE=hidden)
        record = (True, False, binding_error("PdfConverterOptions", "set_ShowHiddenSlides"))
        self.assertEqual(asked["PdfConverterOptions"][1:], (record, record))
        self.assertEqual(requests(child.log, NET_CLASS["PdfConverterOptions"]), [
            ("ctor_000_PdfConverterOptions", "ok"), ("get_ShowHiddenSlides", "ok"), ("set_ShowHiddenSlides", "hidden")])
        # The own table failed: the base class was not asked, and stays usable, as does any other.
        self.assertEqual(requests(child.log[:asked["ConverterOptions"][0]], NET_CLASS["ConverterOptions"]), [])
        self.assertEqual(asked["ConverterOptions"][1], (False, False, ""))
        self.assertEqual(asked["SvgConverterOptions"][1], (False, False, ""))

    def test_a_failed_base_class_fails_its_derived_classes(self):
        hidden = NET_CLASS["SlidesViewOptions"] + "::btp_CastAs"
        child, asked = ask(["HandoutViewOptions", "NotesCommentsViewOptions", "SlidesViewOptions", "ConverterOptions"],
                           KALVERO_STANDIN_HIDE=hidden)
        text = binding_error("SlidesViewOptions", "btp_CastAs")
        for derived in ("HandoutViewOptions", "NotesCommentsViewOptions"):
            self.assertEqual(asked[derived][1:], ((True, True, text), (True, True, text)))
        self.assertEqual(asked["SlidesViewOptions"][1], (True, False, text))
        # ConverterOptions only refers to SlidesViewOptions (a property's type): no part of its readiness.
        self.assertEqual(asked["ConverterOptions"][1], (False, False, ""))
        self.assertEqual(len(requests(child.log, NET_CLASS["SlidesViewOptions"])), 4)

    def test_a_class_whose_own_table_failed_reports_its_own_text(self):
        hide = ",".join([NET_CLASS["TiffConverterOptions"] + "::btp_TypeOf", NET_CLASS["ConverterOptions"] + "::*"])
        _, asked = ask(["TiffConverterOptions", "PdfConverterOptions"], KALVERO_STANDIN_HIDE=hide)
        self.assertEqual(asked["TiffConverterOptions"][1],
                         (True, False, binding_error("TiffConverterOptions", "btp_TypeOf")))
        self.assertEqual(asked["PdfConverterOptions"][1],
                         (True, True, binding_error("ConverterOptions", "ctor_000_ConverterOptions")))

    def test_the_raising_check_chains_the_base_class_failure(self):
        code = DESCRIBE_CHAIN + """
import kalvero, _fixture_generated as fixture
fixture.start()
chains = []
for name in ("PdfConverterOptions", "SvgConverterOptions", "SlideText"):
    try:
        chains.append(fixture.not_ready(name))
    except TypeError as error:
        chains.append(describe_chain(error))
print(json.dumps(chains))
"""
        child = run_python(code, KALVERO_STANDIN_HIDE=NET_CLASS["ConverterOptions"] + "::get_DefaultRegularFont",
                           KALVERO_STANDIN_HIDE_RC="-7")
        self.assertEqual(child.returncode, 0, child.stderr)
        pdf, svg, slide_text = json.loads(child.stdout.splitlines()[-1])
        self.assertEqual(pdf, [
            {"type": "TypeError", "text": NOT_INITIALIZED, "cause_is_context": True},
            {"type": "TypeError", "text": binding_error("ConverterOptions", "get_DefaultRegularFont", -7),
             "cause_is_context": True}])
        self.assertEqual((svg, slide_text), (False, False))


if __name__ == "__main__":
    unittest.main()
