"""`process` of the nine converter classes, end to end against the stand-in presentation library:
which overload each set of arguments picks, what the caller learns when no overload fits, and how
a failure of the chosen one ends the call."""

import gc
import json
import os
import re
import sys
import tempfile
import unittest

import kalvero

import _fixture_wrappers as fx
from support import DESCRIBE_CHAIN, LogWatch, run_json
from support import control as support_control

STRING = "can't build String from '{}'"
STREAM = "can't build Stream from '{}'"
ARRAY = "can't build Array value from '{}'"
# The parser's own texts differ between interpreter versions; each speaks of an argument.
PARSER = re.compile(r"\bargument", re.IGNORECASE)
NOT_FOUND = -2146233069
SAMPLE = "kpres 1\nslide\ntext: Hello\nnotes: Say hello\n"


def overload(number):
    return "call_{:03}_Process".format(number)


class Process(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kalvero-process-")
        cls.input = os.path.join(cls.folder.name, "in.kpres")
        cls.output = os.path.join(cls.folder.name, "out.bin")
        with open(cls.input, "w", encoding="utf-8") as presentation:
            presentation.write(SAMPLE)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def conversions(self, log):
        """The `call_NNN_Process` entries logged since `log` started, as (class, overload, fields)."""
        return [(e[2]["class"], e[2]["overload"], e[2]) for e in log.events("interop", "process")]

    def read_record(self, path):
        with open(path, encoding="utf-8") as record:
            return json.loads(record.read())

    def assert_refusals(self, error, expected):
        """`error` is the TypeError of no fitting overload: one text per overload, in try order."""
        self.assertIs(type(error), TypeError)
        self.assertEqual(len(error.args), 1)
        texts = error.args[0]
        self.assertIs(type(texts), list)
        self.assertEqual(len(texts), len(expected), texts)
        for text, wanted in zip(texts, expected):
            self.assertIs(type(text), str)
            if isinstance(wanted, str):
                self.assertEqual(text, wanted)
            else:
                self.assertRegex(text, wanted)
                self.assertNotIn("can't build", text)

    def test_each_argument_set_picks_its_overload(self):
        i, o, jpeg = self.input, self.output, os.path.splitext(self.input)[0] + ".jpeg"
        fmt = kalvero.ConvertFormat

        def pdf_options():
            options = kalvero.PdfConverterOptions()
            options.jpeg_quality = 50
            return options

        # class, positional, keywords, overload picked, options class in the record, file written
        cases = [
            ("PresentationConverter", (i, o), {}, 0, None, o),
            ("PresentationConverter", (i,), {"output_file_name": o}, 0, None, o),
            ("PresentationConverter", (i, o, fmt.ODP), {}, 1, None, o),
            ("PresentationConverter", (), {"convert_format": fmt.PPTX, "output_file_name": o,
                                           "input_file_name": i}, 1, None, o),
            ("PresentationMerger", ([i, i], o), {}, 0, None, o),
            ("PresentationMerger", (), {"input_file_names": (i,), "output_file_name": o}, 0, None, o),
            ("PresentationToHtmlConverter", (i, o), {}, 0, None, o),
            ("PresentationToHtmlConverter", (i, o, kalvero.HtmlConverterOptions()), {}, 1, "Html", o),
            ("PresentationToHtmlConverter", (i, o), {"options": None}, 1, None, o),
            ("PresentationToJpegConverter", (i,), {}, 0, None, jpeg),
            ("PresentationToJpegConverter", (), {"input_file_name": i, "output_file_name": o}, 1, None, o),
            ("PresentationToJpegConverter", (i,), {"output_file_name": o,
                                                   "options": kalvero.ImageConverterOptions()}, 2, "Image", o),
            ("PresentationToPdfConverter", (i, o), {}, 0, None, o),
            ("PresentationToPdfConverter", (i, o, pdf_options()), {}, 1, "Pdf", o),
            ("PresentationToPdfConverter", (i, o), {"options": pdf_options()}, 1, "Pdf", o),
            ("PresentationToPngConverter", (i,), {}, 0, None, os.path.splitext(i)[0] + ".png"),
            ("PresentationToPngConverter", (i, o, kalvero.ImageConverterOptions()), {}, 2, "Image", o),
            ("PresentationToSvgConverter", (i, o), {}, 1, None, o),
            ("PresentationToSvgConverter", (i, o), {"options": kalvero.SvgConverterOptions()}, 2, "Svg", o),
            ("PresentationToTiffConverter", (i,), {}, 0, None, os.path.splitext(i)[0] + ".tiff"),
            ("PresentationToTiffConverter", (i, o, kalvero.TiffConverterOptions()), {}, 2, "Tiff", o),
        ]
        for name, args, kwargs, number, options, written in cases:
            with self.subTest(name=name, args=len(args), kwargs=sorted(kwargs)):
                for stale in (written, o):
                    if os.path.exists(stale):
                        os.remove(stale)
                log = LogWatch()
                self.assertIsNone(getattr(kalvero, name).process(*args, **kwargs))
                self.assertEqual([c[:2] for c in self.conversions(log)], [(name, overload(number))])
                record = self.read_record(written)
                self.assertEqual((record["class"], record["overload"]), (name, overload(number)))
                if options is None:
                    self.assertIsNone(record["options"])
                else:
                    self.assertEqual(record["options"]["type"], "Kalvero.{}ConverterOptions".format(options))
                if options == "Pdf":
                    self.assertEqual(record["options"]["JpegQuality"], "uint8:50")

    def test_the_arguments_reach_net_as_given(self):
        log = LogWatch()
        kalvero.PresentationConverter.process(self.input, self.output, kalvero.ConvertFormat.ODP)
        kalvero.PresentationMerger.process((self.input, self.input), self.output)
        (_, _, converted), (_, _, merged) = self.conversions(log)
        view = "string:w1:len{}:{}".format(len(self.input), self.input)
        self.assertEqual((converted["input_file_name"], converted["convert_format"]), (view, "enum:9"))
        self.assertEqual(merged["input_file_names"], "names:3")
        self.assertEqual(self.read_record(self.output)["inputs"], [self.input, self.input])

    def test_none_as_file_names_picks_the_file_name_overload(self):
        # Both views go as null names, and .NET refuses them; a later overload is never tried.
        log = LogWatch()
        with self.assertRaises(RuntimeError) as raised:
            kalvero.PresentationToHtmlConverter.process(None, None)
        self.assertEqual(str(raised.exception), "Proxy error(System.ArgumentNullException): "
                                                "Value cannot be null. (Parameter 'inputFileName')")
        (name, chosen, fields), = self.conversions(log)
        self.assertEqual((name, chosen, fields["input_file_name"], fields["output_file_name"]),
                         ("PresentationToHtmlConverter", overload(0), "null", "null"))

    def test_a_net_failure_ends_the_call(self):
        missing = os.path.join(self.folder.name, "missing.kpres")
        output = os.path.join(self.folder.name, "never.pdf")
        log = LogWatch()
        with self.assertRaises(RuntimeError) as raised:
            kalvero.PresentationToPdfConverter.process(missing, output, kalvero.PdfConverterOptions())
        self.assertEqual(str(raised.exception), "Proxy error(System.IO.FileNotFoundException): "
                                                "Could not find file '{}'.".format(missing))
        self.assertEqual([c[:2] for c in self.conversions(log)], [("PresentationToPdfConverter", overload(1))])
        self.assertFalse(os.path.exists(output))

    def test_a_python_error_left_by_a_callback_ends_the_call(self):
        log = LogWatch()
        with self.assertRaises(TypeError) as raised:
            kalvero.PresentationMerger.process([self.input, 5], self.output)
        self.assertEqual(raised.exception.args, (STRING.format("int"),))
        self.assertEqual([c[:2] for c in self.conversions(log)], [("PresentationMerger", overload(0))])

    def test_when_no_overload_fits_every_refusal_is_listed_in_try_order(self):
        i, o = self.input, self.output
        html = kalvero.HtmlConverterOptions()
        cases = [
            ("PresentationConverter", (1, 2), {}, [STRING.format("int"), STRING.format("int"), STREAM.format("int")]),
            ("PresentationConverter", (i, o, 1), {},
             [PARSER, "can't build ConvertFormat value from 'int'", STREAM.format("str")]),
            ("PresentationToPdfConverter", (i, o, html), {},
             [PARSER, "can't build PdfConverterOptions value from 'kalvero.HtmlConverterOptions'", PARSER,
              STREAM.format("str")]),
            ("PresentationToHtmlConverter", (i, o, kalvero.PdfConverterOptions()), {},
             [PARSER, "can't build HtmlConverterOptions value from 'kalvero.PdfConverterOptions'", PARSER,
              STREAM.format("str")]),
            ("PresentationToJpegConverter", (i,), {"input_file_name": i}, [PARSER] * 3),
            ("PresentationToSvgConverter", (i, o), {"colour": 1}, [PARSER] * 3),
            ("PresentationToHtmlConverter", (), {}, [PARSER] * 4),
            ("PresentationToTiffConverter", (i, o, kalvero.ImageConverterOptions()), {},
             [PARSER, PARSER, "can't build TiffConverterOptions value from 'kalvero.ImageConverterOptions'"]),
            ("PresentationTextExtractor", (i, 1), {},
             ["can't build TextExtractionMode value from 'int'", STREAM.format("str")]),
        ]
        for name, args, kwargs, expected in cases:
            with self.subTest(name=name, args=args, kwargs=kwargs):
                log = LogWatch()
                with self.assertRaises(TypeError) as raised:
                    getattr(kalvero, name).process(*args, **kwargs)
                self.assert_refusals(raised.exception, expected)
                self.assertEqual(self.conversions(log), [])

    def test_the_merger_raises_its_refusal_unchanged(self):
        cases = [
            ((5, self.output), {}, ARRAY.format("int")),
            (({"a": 1}, self.output), {}, ARRAY.format("dict")),
            (((n for n in ()), self.output), {}, ARRAY.format("generator")),
            (([self.input], 5), {}, STRING.format("int")),
            ((), {}, PARSER),
            (([self.input],), {"input_file_names": [self.input]}, PARSER),
        ]
        for args, kwargs, expected in cases:
            with self.subTest(args=args, kwargs=kwargs):
                log = LogWatch()
                with self.assertRaises(TypeError) as raised:
                    kalvero.PresentationMerger.process(*args, **kwargs)
                self.assertIs(type(raised.exception), TypeError)
                (text,) = raised.exception.args
                self.assertIs(type(text), str)
                if isinstance(expected, str):
                    self.assertEqual(text, expected)
                else:
                    self.assertRegex(text, expected)
                self.assertEqual(self.conversions(log), [])

    def test_the_merger_takes_none_lists_and_sequences_of_names(self):
        # What .NET then makes of them is its own affair; the record and the log show what it got.
        cases = [
            (None, "names:0:0", "Proxy error(System.ArgumentNullException): "
                                "Value cannot be null. (Parameter 'inputFileNames')"),
            ([self.input], "names:2", None),
            ((self.input,), "names:3", None),
            ("x", "names:3", "Proxy error(System.IO.FileNotFoundException): Could not find file '{}'.".format(
                os.path.abspath("x"))),
            ([None], "names:2", "Proxy error(System.ArgumentNullException): "
                                "Value cannot be null. (Parameter 'inputFileNames')"),
        ]
        for names, sent, failure in cases:
            with self.subTest(names=names):
                log = LogWatch()
                if failure is None:
                    kalvero.PresentationMerger.process(names, self.output)
                else:
                    with self.assertRaises(RuntimeError) as raised:
                        kalvero.PresentationMerger.process(names, self.output)
                    self.assertEqual(str(raised.exception), failure)
                (_, _, fields), = self.conversions(log)
                self.assertEqual(fields["input_file_names"], sent)

    def test_text_extraction_returns_the_typed_array(self):
        mode = kalvero.TextExtractionMode.ARRANGED
        for args, kwargs in [((self.input, mode), {}),
                             ((), {"input_file_name": self.input, "text_extraction_mode": mode})]:
            with self.subTest(kwargs=bool(kwargs)):
                log = LogWatch()
                texts = kalvero.PresentationTextExtractor.process(*args, **kwargs)
                self.assertEqual(type(texts).__name__, "_ArrayWrapper_EDFAB488")
                self.assertEqual([(t.text, t.notes_text) for t in texts], [("Hello", "Say hello")])
                (_, called, fields), = self.conversions(log)
                self.assertEqual((called, fields["text_extraction_mode"]), (overload(0), "enum:{}".format(int(mode))))

    def test_refused_tries_leave_nothing_behind(self):
        options, name = kalvero.PdfConverterOptions(), self.input + "x"
        before = sys.getrefcount(options), sys.getrefcount(name)
        gc.collect()
        objects = len(gc.get_objects())
        for _ in range(2000):
            for call in (lambda: kalvero.PresentationToTiffConverter.process(name, name, options),
                         lambda: kalvero.PresentationMerger.process(5, name)):
                try:
                    call()
                except TypeError:
                    pass
        gc.collect()
        self.assertLess(len(gc.get_objects()) - objects, 200)
        self.assertEqual((sys.getrefcount(options), sys.getrefcount(name)), before)


# A file by the class it claims: on the `drop_at`-th look at that class it takes `victim` out of the
# dict the call was given (`f(**d)` hands a function the caller's own dict before 3.9); with
# `refuse_first` its first look raises, so no overload surely fits and the parser decides. Prints,
# per case, the outcome and what was freed: a dropped file only after .NET is done with it.
DROPPED_KEYWORDS = """
import io, json, kalvero

SAMPLE = b"kpres 1\\nslide\\ntext: Hello\\n"
freed = []

class Out(io.BytesIO):
    def __del__(self):
        freed.append(["output", len(self.getvalue())])

class In(io.BytesIO):
    def __del__(self):
        freed.append(["input", self.tell()])

class Sneaky:
    closed = False
    def __init__(self, d, victim, drop_at, refuse_first):
        self.d, self.victim, self.drop_at, self.refuse_first, self.looks = d, victim, drop_at, refuse_first, 0
        self.data = io.BytesIO(SAMPLE)
    def readable(self): return True
    def writable(self): return True
    def seekable(self): return False
    def readinto(self, b): return self.data.readinto(b)
    def write(self, b): return len(b)
    def flush(self): pass
    @property
    def __class__(self):
        self.looks += 1
        if self.refuse_first and self.looks == 1:
            raise LookupError("not yet")
        if self.looks == self.drop_at:
            del self.d[self.victim]
        return io.BytesIO

results = []
for refuse_first in (False, True):
    for drop_at in range(1, 12):
        d = {}
        if refuse_first:
            d["input_stream"] = In(SAMPLE)
            d["output_stream"] = sneaky = Sneaky(d, "input_stream", drop_at, True)
        else:
            d["output_stream"] = Out()
            d["input_stream"] = sneaky = Sneaky(d, "output_stream", drop_at, False)
        del freed[:]
        try:
            kalvero.PresentationToPdfConverter.process(**d)
            outcome = "ok"
        except Exception as error:
            outcome = "{}: {}".format(type(error).__name__, error)
        results.append([refuse_first, drop_at, outcome, list(freed), len(d)])
        sneaky.d = None  # no cycle: what is left is freed now, not by a later collection
print(json.dumps(results))
"""


# Calls each `(class, args)` in turn and prints, for each, the error chain (null for success).
CALLS = DESCRIBE_CHAIN + """
import kalvero, os
results = []
for name, args in CALLS:
    try:
        getattr(kalvero, name).process(*args)
        results.append(None)
    except BaseException as error:
        results.append(describe_chain(error))
print(json.dumps(results))
"""


class KeywordsDroppedDuringTheCall(unittest.TestCase):
    def test_a_file_dropped_from_the_callers_dict_lives_until_net_is_done(self):
        # Freed memory is overwritten at once: a file used after it is freed crashes the child.
        results = run_json(DROPPED_KEYWORDS, PYTHONMALLOC="debug")
        for refuse_first, drop_at, outcome, freed, left in results:
            with self.subTest(parser=refuse_first, drop_at=drop_at):
                self.assertEqual(outcome, "ok")
                if left == 2:
                    self.assertEqual(freed, [])  # never looked at that often
                    continue
                self.assertEqual(len(freed), 1, freed)
                victim, progress = freed[0]
                self.assertEqual(victim, "input" if refuse_first else "output")
                self.assertGreater(progress, 0)  # read to its end, or written to, before freed


class ProcessReadiness(unittest.TestCase):
    def calls(self, calls, **settings):
        return run_json("CALLS = {!r}\n".format(calls) + CALLS, **settings)

    def binding_text(self, net_class, method):
        return ("While initializing the host for the '{} (Assembly=TmxInterop.Kalvero)' type, an error occurred - "
                "Method '{}' not found (error={})".format(net_class, method, NOT_FOUND))

    def test_a_missing_overload_delegate_breaks_every_call_of_its_class(self):
        net_class = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C"
        with tempfile.TemporaryDirectory(prefix="kalvero-process-") as folder:
            i, o = os.path.join(folder, "in.kpres"), os.path.join(folder, "out")
            with open(i, "w", encoding="utf-8") as presentation:
                presentation.write(SAMPLE)
            # The first two would pick call_000_Process, the third nothing; the last class is unharmed.
            results = self.calls([("PresentationToPdfConverter", (i, o)), ("PresentationToPdfConverter", (i, o)),
                                  ("PresentationToPdfConverter", ()), ("PresentationToHtmlConverter", (i, o))],
                                 KALVERO_STANDIN_HIDE=net_class + "::call_001_Process")
        refused = [{"type": "TypeError", "text": self.binding_text(net_class, "call_001_Process"),
                    "cause_is_context": True}]
        self.assertEqual(results, [refused, refused, refused, None])

    def test_a_wrapped_net_object_needs_the_string_array_binding(self):
        net_class = "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC"
        results = run_json(DESCRIBE_CHAIN + """
import kalvero
results = []
for names in (kalvero.PdfConverterOptions(), [], kalvero.PdfConverterOptions()):
    try:
        kalvero.PresentationMerger.process(names, None)
    except BaseException as error:
        results.append(describe_chain(error))
print(json.dumps(results))
""", KALVERO_STANDIN_HIDE=net_class + "::btp_IsAssignable")
        refused = [{"type": "TypeError", "text": self.binding_text(net_class, "btp_IsAssignable"),
                    "cause_is_context": True}]
        # A list needs no binding: .NET is called and refuses the missing output name.
        self.assertEqual(results[0], refused)
        self.assertEqual(results[1][0]["type"], "RuntimeError")
        self.assertEqual(results[2], refused)

    def test_a_wrapped_net_string_array_is_passed_by_handle(self):
        interop = kalvero._kalvero._tamrix._interop
        control = support_control()
        names = fx.wrap(control.standin_control_new_object(b"System.String[]", 1000), interop._ArrayWrapper)
        other = fx.wrap(control.standin_control_new_object(b"System.Collections.ArrayList", 1000), interop._ArrayWrapper)
        log = LogWatch()
        # The stand-in library takes no .NET string arrays yet: reaching it is the point.
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.NotSupportedException\)"):
            kalvero.PresentationMerger.process(names, "merged.kpres")
        self.assertEqual(len(log.events("interop", "process")), 1)
        with self.assertRaises(TypeError) as refused:
            kalvero.PresentationMerger.process(other, "merged.kpres")
        self.assertEqual(str(refused.exception), "can't build Array value from '_kalvero._tamrix._interop._ArrayWrapper'")


if __name__ == "__main__":
    unittest.main()
