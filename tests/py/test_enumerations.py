"""The ten enumerations of `_kalvero`: IntEnum types with the .NET values, their class marker, their
eight methods against the stand-in's wrapper classes, and the native converter and member
builder, which work whether or not the wrapper class can be bound."""

import concurrent.futures
import enum
import json
import pickle
import unittest

import kalvero
from kalvero import _kalvero

import _fixture_enums as fixture
from support import DESCRIBE_CHAIN, import_failure, run_python

# Every enumeration, in the order module creation adds them, with its members in order.
ENUMERATIONS = [
    ("BlackWhiteConversionMode", [("DEFAULT", 0), ("DITHERING", 1), ("DITHERING_FLOYD_STEINBERG", 2), ("AUTO", 3),
                                  ("AUTO_OTSU", 4), ("THRESHOLD25", 5), ("THRESHOLD50", 6), ("THRESHOLD75", 7)]),
    ("CommentsPositions", [("NONE", 0), ("BOTTOM", 1), ("RIGHT", 2)]),
    ("ConvertFormat", [("PPT", 0), ("PPTX", 1), ("PPTM", 2), ("PPS", 3), ("PPSX", 4), ("PPSM", 5), ("POT", 6),
                       ("POTX", 7), ("POTM", 8), ("ODP", 9), ("OTP", 10), ("FODP", 11), ("XML", 12)]),
    ("HandoutViewType", [("HANDOUTS1", 0), ("HANDOUTS2", 1), ("HANDOUTS3", 2), ("HANDOUTS_4_HORIZONTAL", 3),
                         ("HANDOUTS_4_VERTICAL", 4), ("HANDOUTS_6_HORIZONTAL", 5), ("HANDOUTS_6_VERTICAL", 6),
                         ("HANDOUTS_9_HORIZONTAL", 7), ("HANDOUTS_9_VERTICAL", 8)]),
    ("ImagePixelFormat", [("FORMAT_1BPP_INDEXED", 1), ("FORMAT_4BPP_INDEXED", 4), ("FORMAT_8BPP_INDEXED", 8),
                          ("FORMAT_24BPP_RGB", 24), ("FORMAT_32BPP_ARGB", 32)]),
    ("NotesPositions", [("NONE", 0), ("BOTTOM_FULL", 1), ("BOTTOM_TRUNCATED", 2)]),
    ("PdfComplianceLevel", [("PDF15", 0), ("PDF16", 1), ("PDF17", 2), ("PDF_A1B", 3), ("PDF_A1A", 4),
                            ("PDF_A2B", 5), ("PDF_A2A", 6), ("PDF_A3B", 7), ("PDF_A3A", 8), ("PDF_UA", 9),
                            ("PDF_A2U", 10)]),
    ("PicturesCompressionLevel", [("DPI330", 0), ("DPI220", 1), ("DPI150", 2), ("DPI96", 3), ("DPI72", 4),
                                  ("DOCUMENT_RESOLUTION", 5)]),
    ("TextExtractionMode", [("UNARRANGED", 0), ("ARRANGED", 1)]),
    ("TiffCompressionTypes", [("DEFAULT", 0), ("NONE", 1), ("CCITT3", 2), ("CCITT4", 3), ("LZW", 4), ("RLE", 5)]),
]
METHODS = [("_type_of", "static"), ("_cast_to", "static"), ("_cast_from", "instance"),
           ("_reinterpret_obj", "static"), ("_as_uni_enum", "instance"), ("_cast_as", "static"),
           ("_is_assignable", "static"), ("get_type", "instance")]
CONVERT_FORMAT = "TmxNs_Kalvero.TmxCs_ConvertF_B3F0FE92"
NET_BACKED = ["_type_of", "_cast_to", "_reinterpret_obj", "_as_uni_enum", "_cast_as", "_is_assignable", "get_type"]

fixture.start()


class Types(unittest.TestCase):
    def test_members_values_and_order(self):
        names = list(vars(_kalvero))
        self.assertEqual([n for n in names if n in dict(ENUMERATIONS)], [n for n, _ in ENUMERATIONS])
        for name, members in ENUMERATIONS:
            with self.subTest(name):
                cls = getattr(_kalvero, name)
                self.assertIs(getattr(kalvero, name), cls)
                self.assertTrue(issubclass(cls, enum.IntEnum))
                self.assertEqual(cls.__name__, name)
                self.assertEqual([(m.name, m.value) for m in cls], members)
                self.assertEqual([type(m.value) for m in cls], [int] * len(members))
                self.assertIs(cls.__dict__["_kalvero_clr_castable_obj"], Ellipsis)
                self.assertNotIn("_kalvero_clr_host", cls.__dict__)
                self.assertEqual([(m, type(cls.__dict__[m]).__name__) for m, _ in METHODS],
                                 [(m, "_StaticMethodDescrType" if kind == "static" else "_InstanceMethodDescrType")
                                  for m, kind in METHODS])

    def test_members_are_ints_of_their_own_type(self):
        self.assertEqual([m.value for m in _kalvero.ImagePixelFormat], [1, 4, 8, 24, 32])
        self.assertEqual(_kalvero.ConvertFormat.XML, 12)
        self.assertEqual(_kalvero.PdfComplianceLevel.PDF_A2U, 10)
        self.assertIs(_kalvero.ImagePixelFormat(24), _kalvero.ImagePixelFormat.FORMAT_24BPP_RGB)
        self.assertEqual(_kalvero.TiffCompressionTypes.NONE, 1)
        self.assertEqual(_kalvero.CommentsPositions.NONE, 0)
        self.assertIsNot(type(_kalvero.TiffCompressionTypes.NONE), type(_kalvero.CommentsPositions.NONE))

    def test_members_pickle_to_the_same_objects(self):
        for name, _ in ENUMERATIONS:
            enumeration = getattr(kalvero, name)
            self.assertEqual((enumeration.__module__, enumeration.__qualname__), ("kalvero", name))
            for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
                with self.subTest(enumeration=name, protocol=protocol):
                    self.assertIs(pickle.loads(pickle.dumps(enumeration, protocol)), enumeration)
                    for member in enumeration:
                        self.assertIs(pickle.loads(pickle.dumps(member, protocol)), member)
        # Through a worker process and back, as concurrent.futures and multiprocessing pass them.
        with concurrent.futures.ProcessPoolExecutor(1) as pool:
            self.assertIs(pool.submit(abs, kalvero.ConvertFormat.PPTX).result(), 1)
            self.assertEqual(list(pool.map(type, list(kalvero.TextExtractionMode))), [kalvero.TextExtractionMode] * 2)


class Converter(unittest.TestCase):
    """The "O&" converter and the member builder, on types the fixture made with its own creator."""

    def setUp(self):
        # Made for each test: the member builder's test makes every type again.
        self.notes = fixture.create("NotesPositions")
        self.comments = fixture.create("CommentsPositions")

    def test_only_its_own_members_convert(self):
        self.assertEqual(fixture.convert("NotesPositions", self.notes.BOTTOM_TRUNCATED), 2)
        cases = [(self.comments.NONE, "CommentsPositions"), (_kalvero.CommentsPositions.NONE, "CommentsPositions"),
                 (1, "int"), (True, "bool"), (None, "NoneType"), (self.notes.BOTTOM_FULL.value, "int")]
        for value, type_name in cases:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as raised:
                    fixture.convert("NotesPositions", value)
                self.assertEqual(str(raised.exception), f"can't build NotesPositions value from '{type_name}'")

    def test_member_builder(self):
        # Every member is the type's own, also after the type was made again; a value no member
        # has, inside the run of values or beyond it, is the type's ValueError.
        for name, members in ENUMERATIONS:
            for _ in range(2):
                made = fixture.create(name)
                with self.subTest(name=name):
                    for member, value in members:
                        self.assertIs(fixture.from_int(name, value), made[member])
                    values = [value for _, value in members]
                    for missing in sorted({-1, -2 ** 31, 2 ** 31 - 1, max(values) + 1, 64, 65} |
                                          set(range(min(values), max(values))) - set(values)):
                        with self.assertRaises(ValueError):
                            fixture.from_int(name, missing)

    def test_the_fixtures_types_are_made_by_the_same_rules(self):
        self.assertIsNot(self.notes, _kalvero.NotesPositions)
        self.assertEqual([(m.name, m.value) for m in self.notes], dict(ENUMERATIONS)["NotesPositions"])
        self.assertIs(self.notes.__dict__["_kalvero_clr_castable_obj"], Ellipsis)


class Casts(unittest.TestCase):
    """The .NET-backed methods against the stand-in, whose boxed values carry the member's value."""

    def assert_cast(self, result, code, value=None):
        self.assertEqual((result.code, result.has_value), (code, value is not None))
        if value is not None:
            self.assertIs(result.value, value)

    def test_a_boxed_value_casts_back_to_its_member(self):
        for member in (_kalvero.ConvertFormat.PPTX, _kalvero.ImagePixelFormat.FORMAT_24BPP_RGB):
            with self.subTest(member):
                cls = type(member)
                boxed = member._as_uni_enum()
                self.assertEqual(type(boxed).__name__, "Enum")
                self.assert_cast(cls._cast_to(boxed), 1, member)
                self.assert_cast(cls._cast_as(boxed), 1, member)
                self.assertIs(cls._reinterpret_obj(boxed), member)
                self.assertIs(cls._is_assignable(boxed), True)

    def test_a_value_of_another_enumeration(self):
        boxed = _kalvero.ConvertFormat.PPTX._as_uni_enum()
        self.assert_cast(_kalvero.CommentsPositions._cast_to(boxed), 0)
        self.assert_cast(_kalvero.CommentsPositions._cast_as(boxed), 0)
        self.assertIs(_kalvero.CommentsPositions._is_assignable(boxed), False)
        with self.assertRaises(RuntimeError) as raised:
            _kalvero.CommentsPositions._reinterpret_obj(boxed)
        self.assertEqual(str(raised.exception), "Proxy error(System.InvalidCastException): Unable to cast object of "
                                                "type 'Kalvero.ConvertFormat' to type 'Kalvero.CommentsPositions'.")

    def test_arguments_that_are_no_net_object(self):
        cls = _kalvero.ConvertFormat
        self.assert_cast(cls._cast_to(42), 0)
        self.assert_cast(cls._cast_to(None), 0)
        self.assert_cast(cls._cast_as(None), 0)
        self.assert_cast(cls._cast_as(cls.PPTX), 0)
        self.assertIs(cls._is_assignable(cls.PPTX), False)
        self.assertIs(cls._is_assignable(None), False)
        for argument, type_name in ((42, "int"), (cls.PPTX, "ConvertFormat"), (None, "NoneType")):
            with self.assertRaises(TypeError) as raised:
                cls._reinterpret_obj(argument)
            self.assertEqual(str(raised.exception),
                             f"_reinterpret_obj() expects a .Net Object argument, got a {type_name} object")

    def test_types_and_cast_from(self):
        self.assertEqual(type(_kalvero.ConvertFormat._type_of()).__name__, "Type")
        self.assertEqual(type(_kalvero.ConvertFormat.PPTX.get_type()).__name__, "Type")
        for argument in (42, None, _kalvero.ConvertFormat.PPTX._as_uni_enum()):
            self.assert_cast(_kalvero.ConvertFormat.PPTX._cast_from(argument), 0)

    def test_method_objects_name_the_enumeration(self):
        cls = _kalvero.ConvertFormat
        self.assertIs(cls._cast_to, cls.PPTX._cast_to)
        self.assertEqual(repr(cls._cast_to), "<extension method _cast_to of kalvero.ConvertFormat objects>")
        member = cls.PPTX
        self.assertEqual(repr(member._as_uni_enum),
                         f"<extension method _as_uni_enum of kalvero.ConvertFormat object at {hex(id(member))}>")
        with self.assertRaisesRegex(TypeError, r"^_cast_to\(\) takes exactly one argument \(2 given\)$"):
            cls._cast_to(1, 2)
        with self.assertRaisesRegex(TypeError, r"^unbound method _cast_from\(\) needs a 'self' argument$"):
            cls._cast_from()


# In a child: the error chain of each named call, or its repr when it succeeds.
CALLS = DESCRIBE_CHAIN + """
import kalvero
from kalvero import _kalvero
import _fixture_enums as fixture
fixture.start()
cls = _kalvero.ConvertFormat
def outcome(call):
    try:
        return repr(call())
    except BaseException as error:
        return describe_chain(error)
"""


class Failures(unittest.TestCase):
    def test_a_creator_failure_ends_the_import(self):
        not_a_type = "import enum\nenum.IntEnum = lambda name, pairs: 42\n"
        refused = """
import enum
made_by_enum = enum.IntEnum
def refuse_convert_format(name, pairs):
    if name == "ConvertFormat":
        raise ValueError("no " + name)
    return made_by_enum(name, pairs)
enum.IntEnum = refuse_convert_format
"""
        for prelude, name, cause in ((not_a_type, "BlackWhiteConversionMode",
                                      ("TypeError", "enum.IntEnum made a 'int' object, not a type")),
                                     (refused, "ConvertFormat", ("ValueError", "no ConvertFormat"))):
            with self.subTest(name):
                chain = import_failure(prelude)
                self.assertEqual([(link["type"], link["text"]) for link in chain], [
                    ("ImportError", "One or more errors occurred while loading the module '_kalvero' (-1006)"),
                    ("ImportError", f"Type initialization internal error (-1013) <kalvero.{name}>"), cause])

    def test_a_missing_method_fails_the_seven_net_backed_methods(self):
        code = CALLS + """
calls = {"_type_of": lambda: cls._type_of(), "_cast_to": lambda: cls._cast_to(None),
         "_reinterpret_obj": lambda: cls._reinterpret_obj(42), "_as_uni_enum": lambda: cls.PPT._as_uni_enum(),
         "_cast_as": lambda: cls._cast_as(None), "_is_assignable": lambda: cls._is_assignable(None),
         "get_type": lambda: cls.XML.get_type()}
first = {name: outcome(call) for name, call in calls.items()}
again = outcome(lambda: cls._type_of())
copy = fixture.create("ConvertFormat")
working = [outcome(lambda: cls.PPTX._cast_from(1)), outcome(lambda: fixture.not_ready("ConvertFormat")),
           outcome(lambda: fixture.convert("ConvertFormat", copy.XML)),
           outcome(lambda: fixture.from_int("ConvertFormat", 11))]
print(json.dumps([first, again, working]))
"""
        child = run_python(code, KALVERO_STANDIN_HIDE=CONVERT_FORMAT + "::btp_ReInterpretObj")
        self.assertEqual(child.returncode, 0, child.stderr)
        first, again, working = json.loads(child.stdout.splitlines()[-1])
        text = (f"While initializing the host for the '{CONVERT_FORMAT} (Assembly=TmxInterop.Kalvero)' type, an "
                f"error occurred - Method 'btp_ReInterpretObj' not found (error=-2146233069)")
        error = [{"type": "TypeError", "text": text, "cause_is_context": True}]
        self.assertEqual(first, {name: error for name in NET_BACKED})
        self.assertEqual(again, error)
        self.assertEqual(working[0], "<kalvero.tidwel.CastResult code=0>")
        self.assertEqual(working[1], error)  # the fixture's own copy failed to bind as well
        self.assertEqual(working[2:], ["12", "<ConvertFormat.FODP: 11>"])
        # Each copy asked once, up to the missing method.
        asked = [(e[2]["method"], e[2]["result"]) for e in child.events("runtime", "create_delegate")
                 if e[2]["type"] == CONVERT_FORMAT]
        self.assertEqual(asked, [("btp_TypeOf", "ok"), ("btp_CastTo", "ok"), ("btp_ReInterpretObj", "hidden")] * 2)

    def test_an_error_pending_after_a_call_is_the_failure(self):
        code = CALLS + """
boxed = cls.PPTX._as_uni_enum()
print(json.dumps([outcome(lambda: cls._is_assignable(boxed)), outcome(lambda: cls._cast_to(boxed)),
                  outcome(lambda: cls._is_assignable(cls.PPTX)), outcome(lambda: cls._cast_to(42))]))
"""
        throw = f"{CONVERT_FORMAT}::btp_IsAssignable,{CONVERT_FORMAT}::btp_CastTo"
        child = run_python(code, KALVERO_STANDIN_THROW=throw)
        self.assertEqual(child.returncode, 0, child.stderr)
        *raised, member, integer = json.loads(child.stdout.splitlines()[-1])
        for method, chain in zip(("btp_IsAssignable", "btp_CastTo"), raised):
            self.assertEqual(chain, [{"type": "RuntimeError", "cause_is_context": True,
                                      "text": "Proxy error(System.InvalidOperationException): Failure requested "
                                              f"for {CONVERT_FORMAT}::{method}."}])
        # What is no .NET object never reaches .NET.
        self.assertEqual((member, integer), ("False", "<kalvero.tidwel.CastResult code=0>"))
        self.assertEqual([e[2]["method"] for e in child.events("interop", "throw")],
                         [f"{CONVERT_FORMAT}::btp_IsAssignable", f"{CONVERT_FORMAT}::btp_CastTo"])

    def test_a_failure_answered_without_an_error_is_a_failure(self):
        answers = [("btp_TypeOf", 0), ("btp_CastTo", -1), ("btp_CastAs", -1), ("btp_ReInterpretObj", 0),
                   ("btp_AsUniEnum", 0), ("btp_GetType", 0)]
        code = CALLS + """
boxed = _kalvero.TextExtractionMode.ARRANGED._as_uni_enum()
calls = [cls._type_of, lambda: cls._cast_to(boxed), lambda: cls._cast_as(boxed), lambda: cls._reinterpret_obj(boxed),
         cls.PPTX._as_uni_enum, cls.PPTX.get_type]
print(json.dumps([outcome(call) for call in calls]))
"""
        child = run_python(code, KALVERO_STANDIN_ANSWER=",".join(f"{CONVERT_FORMAT}::{m}={v}" for m, v in answers))
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(json.loads(child.stdout.splitlines()[-1]), [
            [{"type": "SystemError", "text": f"{method} reported a failure without an error", "cause_is_context": True}]
            for method, _ in answers])


if __name__ == "__main__":
    unittest.main()
