"""Streams as arguments of `process`: which objects the stream converter takes and how each
reaches .NET; conversions of every converter class through every kind of stream, whose record is
the one a file conversion writes; the Python-stream services against hostile file objects."""

import ctypes
import gc
import io
import json
import os
import pickle
import struct
import sys
import tempfile
import threading
import time
import tracemalloc
import unittest

import kalvero
from kalvero import _kalvero, vestra

import _fixture_streams as services
import _fixture_wrappers as fx
from support import DESCRIBE_CHAIN, LogWatch, control, run_json, run_python
from test_stream_wrapper import CONTROL, net_stream

interop = _kalvero._tamrix._interop
SAMPLE = b"kpres 1\nslide\ntext: Hello\nnotes: Say hello\nslide\ntext: Bye\n"
STREAM = "can't build Stream from '{}'"


def read_file(path):
    with open(path, "rb") as opened:
        return opened.read()


# The stream overloads: (class, overload number, extra arguments).
def stream_overloads():
    options = {"PresentationToHtmlConverter": kalvero.HtmlConverterOptions,
               "PresentationToPdfConverter": kalvero.PdfConverterOptions}
    calls = [("PresentationConverter", 2, (kalvero.ConvertFormat.ODP,))]
    for name, make in options.items():
        calls += [(name, 2, ()), (name, 3, (make(),))]
    return calls


class SubclassedBytesIO(io.BytesIO):
    pass


class Registered:
    """A file by registration with io's abstract classes only."""
    closed = False

    def readable(self):
        return True

    def readinto(self, buffer):
        return 0


io.RawIOBase.register(Registered)


class WithSample(unittest.TestCase):
    """A folder holding the sample presentation, for the whole class."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kalvero-streams-")
        cls.path = os.path.join(cls.folder.name, "in.kpres")
        with open(cls.path, "wb") as presentation:
            presentation.write(SAMPLE)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class StreamArguments(WithSample):
    def sent(self, source, sink=None):
        """The texts of the two streams as they reached .NET."""
        log = LogWatch()
        try:
            kalvero.PresentationToPdfConverter.process(source, io.BytesIO() if sink is None else sink)
        except RuntimeError:
            pass
        (_, _, fields), = log.events("interop", "process")
        return fields["input_stream"], fields["output_stream"]

    def test_what_reaches_net(self):
        wrapper, _ = net_stream(SAMPLE)
        closed, _ = net_stream(SAMPLE)
        closed.close()
        memory = CONTROL.standin_control_new_stream(SAMPLE, 1, 1, 1)
        other = fx.wrap(memory, interop._IDisposableWrapper)
        with open(self.path, "rb") as buffered, io.FileIO(self.path) as raw:
            for source, text in [(None, "stream:0:0"), (io.BytesIO(SAMPLE), "stream:2"), (buffered, "stream:2"),
                                 (raw, "stream:2"), (vestra.BytesAsStream(SAMPLE), "stream:2"),
                                 (SubclassedBytesIO(SAMPLE), "stream:2"), (Registered(), "stream:2"),
                                 (wrapper, "stream:0:%d" % fx.handle(wrapper)[1]),
                                 (closed, "stream:0:%d" % fx.handle(closed)[1]), (other, "stream:0:%d" % memory)]:
                with self.subTest(source=type(source).__name__):
                    self.assertEqual(self.sent(source)[0], text)

    def test_refused_objects(self):
        not_a_stream = fx.wrap(control().standin_control_new_object(b"System.Collections.ArrayList", 1000),
                               interop._IDisposableWrapper)
        with open(self.path, "r") as text_file:
            for value, name in [(io.StringIO(), "_io.StringIO"), (text_file, "_io.TextIOWrapper"), (object(), "object"),
                                (5, "int"), (not_a_stream, "_kalvero._tamrix._interop._IDisposableWrapper")]:
                with self.subTest(name):
                    with self.assertRaises(TypeError) as raised:
                        kalvero.PresentationToPdfConverter.process(value, io.BytesIO())
                    self.assertEqual(raised.exception.args[0][2], STREAM.format(name))

    def test_open_files_choose_the_stream_overload(self):
        output = os.path.join(self.folder.name, "out.pptx")
        log = LogWatch()
        with open(self.path, "rb") as source, open(output, "wb") as sink:
            kalvero.PresentationConverter.process(source, sink, kalvero.ConvertFormat.PPTX)
        self.assertEqual([e[2]["overload"] for e in log.events("interop", "process")], ["call_002_Process"])
        with open(output, "rb") as written:
            self.assertEqual(json.loads(written.read())["format"], "pptx")

    def test_an_unimportable_vestra_fails_the_stream_try(self):
        results = run_json(DESCRIBE_CHAIN + """
import io, kalvero
results = []
for source in (io.BytesIO(b"kpres 1\\nslide\\n"), 5):
    try:
        kalvero.PresentationToPdfConverter.process(source, io.BytesIO())
        results.append(None)
    except BaseException as error:
        results.append([type(error).__name__, error.args[0][2] if isinstance(error, TypeError) else str(error)])
print(json.dumps(results))
""", KALVERO_STANDIN_VESTRA_OMIT="BytesAsStream")
        self.assertIsNone(results[0])
        self.assertEqual(results[1][0], "TypeError")
        self.assertIn("BytesAsStream", results[1][1])
        self.assertNotIn("can't build Stream", results[1][1])


class ConversionsThroughStreams(WithSample):
    def file(self, name, content=b""):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as made:
            made.write(content)
        return path

    def sources(self):
        """(name, the open source, a clean-up)."""
        path = self.path
        yield "BytesIO", io.BytesIO(SAMPLE)
        yield "open rb", open(path, "rb")
        yield "FileIO", io.FileIO(path, "r")
        yield "BufferedRandom", io.BufferedRandom(io.FileIO(self.file("random.kpres", SAMPLE), "r+"))
        yield "BytesAsStream", vestra.BytesAsStream(SAMPLE)
        yield "_StreamWrapper", net_stream(SAMPLE)[0]
        yield "file _StreamWrapper", fx.wrap(CONTROL.standin_control_new_file_stream(path.encode(), 0, 1, 0, 1),
                                             interop._StreamWrapper)
        yield "other wrapper", fx.wrap(CONTROL.standin_control_new_stream(SAMPLE, 1, 1, 1), interop._IDisposableWrapper)

    def sinks(self):
        """(name, the open sink, a function giving what it holds once closed or flushed)."""
        sink = io.BytesIO()
        yield "BytesIO", sink, sink.getvalue
        for name, make in [("open wb", lambda path: open(path, "wb")), ("FileIO", lambda path: io.FileIO(path, "w")),
                           ("BufferedRandom", lambda path: io.BufferedRandom(io.FileIO(path, "w+")))]:
            path = self.file("out-" + name)
            opened = make(path)
            yield name, opened, lambda opened=opened, path=path: (opened.flush(), read_file(path))[1]
        sink = vestra.BytesAsStream()
        yield "BytesAsStream", sink, sink.getvalue
        wrapper, content = net_stream()
        yield "_StreamWrapper", wrapper, content
        handle = CONTROL.standin_control_new_stream(b"", 1, 1, 1)
        yield "other wrapper", fx.wrap(handle, interop._IDisposableWrapper), \
            lambda: CONTROL.standin_control_stream_bytes(handle)

    def convert(self, name, number, extra, source, sink):
        cls = getattr(kalvero, name)
        log = LogWatch()
        cls.process(source, sink, *extra)
        self.assertEqual([e[2]["overload"] for e in log.events("interop", "process")], ["call_%03d_Process" % number])

    def test_every_stream_kind_gives_the_record_of_a_file_conversion(self):
        for name, number, extra in stream_overloads():
            reference = self.file("reference")
            with open(reference, "wb") as sink:
                self.convert(name, number, extra, io.BytesIO(SAMPLE), sink)
            with open(reference, "rb") as written:
                expected = written.read()
            # The file-name overload one below writes the same record but for its names.
            by_name = self.file("by-name")
            getattr(kalvero, name).process(self.path, by_name, *extra)
            with open(by_name, "rb") as written:
                record = json.loads(written.read())
            record.update(overload="call_%03d_Process" % number, inputs=[""], output="")
            self.assertEqual(json.loads(expected), record)
            for source_name, source in self.sources():
                with self.subTest(name, number=number, source=source_name):
                    sink = io.BytesIO()
                    self.convert(name, number, extra, source, sink)
                    self.assertEqual(sink.getvalue(), expected)
                    getattr(source, "close", lambda: None)()
            for sink_name, sink, written in self.sinks():
                with self.subTest(name, number=number, sink=sink_name):
                    self.convert(name, number, extra, io.BytesIO(SAMPLE), sink)
                    self.assertEqual(written(), expected)
                    getattr(sink, "close", lambda: None)()

    def test_text_extraction_from_every_stream_kind(self):
        mode = kalvero.TextExtractionMode.ARRANGED
        expected = [(t.text, t.notes_text) for t in kalvero.PresentationTextExtractor.process(self.path, mode)]
        self.assertEqual(len(expected), 2)
        for source_name, source in self.sources():
            with self.subTest(source=source_name):
                log = LogWatch()
                texts = kalvero.PresentationTextExtractor.process(source, mode)
                self.assertEqual([(t.text, t.notes_text) for t in texts], expected)
                self.assertEqual([e[2]["overload"] for e in log.events("interop", "process")], ["call_001_Process"])
                getattr(source, "close", lambda: None)()

    def test_none_and_refusals_of_the_streams(self):
        closed = io.BytesIO(SAMPLE)
        closed.close()
        proxy = "Proxy error({}): {}"
        cases = [
            ((None, io.BytesIO()), proxy.format("System.ArgumentNullException",
                                                "Value cannot be null. (Parameter 'inputStream')")),
            ((io.BytesIO(SAMPLE), None), proxy.format("System.ArgumentNullException",
                                                      "Value cannot be null. (Parameter 'outputStream')")),
            ((closed, io.BytesIO()), proxy.format("System.NotSupportedException", "Stream does not support reading.")),
            ((io.BytesIO(SAMPLE), closed), proxy.format("System.NotSupportedException",
                                                        "Stream does not support writing.")),
            ((net_stream(SAMPLE, can_read=False)[0], io.BytesIO()),
             proxy.format("System.NotSupportedException", "Stream does not support reading.")),
            ((io.BytesIO(b"kpres 2\n"), io.BytesIO()),
             proxy.format("System.IO.InvalidDataException", "The presentation stream is malformed: line 1: "
                                                            "the first line must be 'kpres 1'.")),
        ]
        for arguments, text in cases:
            with self.subTest(text):
                with self.assertRaises(RuntimeError) as raised:
                    kalvero.PresentationToPdfConverter.process(*arguments)
                self.assertEqual(str(raised.exception), text)
        with open(self.path, "rb") as read_only:
            with self.assertRaises(RuntimeError) as raised:
                kalvero.PresentationToPdfConverter.process(io.BytesIO(SAMPLE), read_only)
        self.assertEqual(str(raised.exception), proxy.format("System.NotSupportedException",
                                                             "Stream does not support writing."))

    def test_no_reference_or_object_left_behind(self):
        source, sink = io.BytesIO(SAMPLE), io.BytesIO()
        wrapper, _ = net_stream(SAMPLE)
        before = sys.getrefcount(source), sys.getrefcount(sink), sys.getrefcount(wrapper)
        gc.collect()
        objects = len(gc.get_objects())
        for _ in range(300):
            for first in (source, wrapper):
                first.seek(0)
                sink.seek(0)
                kalvero.PresentationToPdfConverter.process(first, sink)
            try:
                kalvero.PresentationToPdfConverter.process(Hostile(readinto=lambda self, b: -1), sink)
            except OSError:
                pass
        del first
        gc.collect()
        self.assertLess(len(gc.get_objects()) - objects, 100)
        self.assertEqual((sys.getrefcount(source), sys.getrefcount(sink), sys.getrefcount(wrapper)), before)


class Hostile(io.RawIOBase):
    """A raw file whose methods are given as keywords; the others answer as an empty, open,
    readable, writable and seekable file does."""

    def __init__(self, **methods):
        super().__init__()
        self.methods = methods

    def call(self, name, default, *args):
        method = self.methods.get(name)
        return method(self, *args) if method is not None else default

    def readinto(self, b):
        return self.call("readinto", 0, b)

    def write(self, b):
        return self.call("write", len(memoryview(b)), b)

    def seek(self, offset, whence=0):
        return self.call("seek", 0, offset, whence)

    def tell(self):
        return self.call("tell", 0)

    def truncate(self, size=None):
        return self.call("truncate", 0, size)

    def readable(self):
        return self.call("readable", True)

    def writable(self):
        return self.call("writable", True)

    def seekable(self):
        return self.call("seekable", True)


def raising(error):
    def method(self, *args):
        raise error
    return method


def shrink(b, size):
    """Lets go of b and shrinks what it viewed to `size` bytes."""
    exporter = b.obj
    b.release()
    del exporter[size:]


class ClosedRaises(Hostile):
    @property
    def closed(self):
        raise KeyError("closed")


class ClosedIsInt(Hostile):
    closed = 0


class HostileFiles(unittest.TestCase):
    """Every failure reaches .NET as the failure answer with the Python error pending; nothing
    else is left pending."""

    def call(self, name, file, *args):
        return services.service(name, file, *args)

    def assert_failure(self, outcome, answer, error, text=None):
        self.assertEqual(outcome[0], answer)
        self.assertIsInstance(outcome[1], error)
        if text is not None:
            self.assertEqual(str(outcome[1]), text)

    def test_counts_from_the_file_are_checked(self):
        invalid = "{}() returned invalid length {} (should have been between 0 and {})"
        cases = [
            ("readinto", Hostile(readinto=lambda self, b: None), (0, None)),
            ("readinto", Hostile(readinto=lambda self, b: -1), (-1, OSError, invalid.format("readinto", -1, 4))),
            ("readinto", Hostile(readinto=lambda self, b: 5), (-1, OSError, invalid.format("readinto", 5, 4))),
            ("readinto", Hostile(readinto=lambda self, b: "4"), (-1, TypeError, "integer argument expected, got 'str'")),
            ("readinto", Hostile(readinto=lambda self, b: 2 ** 40), (-1, OverflowError)),
            ("readinto", Hostile(readinto=lambda self, b: shrink(b, 2) or 3), (-1, OSError, invalid.format("readinto", 3, 2))),
            ("readinto", Hostile(readinto=raising(ValueError("no"))), (-1, ValueError, "no")),
            ("write", Hostile(write=lambda self, b: 2), (2, None)),
            ("write", Hostile(write=lambda self, b: None), (0, None)),
            ("write", Hostile(write=lambda self, b: 9), (-1, OSError, invalid.format("write", 9, 4))),
            ("write", Hostile(write=raising(KeyError("w"))), (-1, KeyError)),
        ]
        for name, file, expected in cases:
            with self.subTest(name, expected=expected):
                outcome = self.call(name, file, bytearray(b"abcd"))
                if expected[1] is None:
                    self.assertEqual(outcome, expected)
                else:
                    self.assert_failure(outcome, *expected)

    def test_positions_and_abilities_from_the_file_are_checked(self):
        cases = [
            ("seek", Hostile(seek=raising(OSError("s"))), (5, 0), (-1, OSError, "s")),
            ("seek", Hostile(seek=lambda self, o, w: 2.5), (5, 0), (-1, TypeError, "integer argument expected, got 'float'")),
            ("seek", Hostile(seek=lambda self, o, w: -3), (5, 0), (-1, OSError, "seek() returned an invalid position -3")),
            ("position", Hostile(tell=raising(OSError("t"))), (), (-1, OSError, "t")),
            ("position", Hostile(tell=lambda self: None), (), (-1, TypeError, "integer argument expected, got 'NoneType'")),
            ("can_read", Hostile(readable=lambda self: 1), (), (-1, TypeError, "can't build bool from 'int'")),
            ("can_seek", Hostile(seekable=raising(OSError("k"))), (), (-1, OSError, "k")),
            ("can_write", ClosedRaises(), (), (-1, TypeError, "An error occurred while checking if the stream is closed")),
            ("can_read", ClosedIsInt(), (), (-1, TypeError, "An error occurred while checking if the stream is closed")),
            ("length", ClosedRaises(), (), (-1, TypeError, "An error occurred while checking if the stream is closed")),
            ("length", Hostile(seekable=lambda self: "yes"), (),
             (-1, TypeError, "While calculating the length of the stream, an error occurred.")),
            ("length", Hostile(seek=raising(OSError("s"))), (),
             (-1, TypeError, "While calculating the length of the stream, an error occurred.")),
            ("read_byte", Hostile(readinto=lambda self, b: None), (), (-2, OSError, "no bytes are available for reading")),
            ("read_byte", Hostile(readinto=lambda self, b: 2), (), (-2, OSError)),
            ("read_byte", Hostile(readinto=raising(ValueError("r"))), (), (-2, ValueError, "r")),
            ("flush", Hostile(), (), None),
            ("set_length", Hostile(truncate=raising(OSError("x"))), (3,), (-1, OSError, "x")),
            ("set_length", Hostile(tell=raising(OSError("ignored"))), (3,), (0, None)),
        ]
        for name, file, args, expected in cases:
            with self.subTest(name, expected=expected):
                outcome = self.call(name, file, *args)
                if expected is None or expected[1] is None:
                    self.assertEqual(outcome, expected or (0, None))
                else:
                    self.assert_failure(outcome, *expected)
        chained = self.call("length", Hostile(seek=raising(OSError("s"))))[1]
        self.assertIsInstance(chained.__cause__, OSError)
        self.assertIs(chained.__cause__, chained.__context__)

    def test_services_over_a_byte_buffer(self):
        def file(data=b"0123456789", position=0):
            stream = io.BytesIO(data)
            stream.seek(position)
            return stream
        closed = file()
        closed.close()
        at_4 = file(position=4)
        self.assertEqual((self.call("length", at_4), at_4.tell()), ((10, None), 4))
        self.assertEqual(self.call("length", closed), (-3, None))
        self.assertEqual(self.call("length", Hostile(seekable=lambda self: False)), (-2, None))
        self.assertEqual([self.call(name, closed) for name in ("can_read", "can_write", "can_seek")], [(0, None)] * 3)
        at_8, at_2 = file(position=8), file(position=2)
        self.assertEqual([self.call("set_length", s, 3) for s in (at_8, at_2)], [(0, None)] * 2)
        self.assertEqual([(s.getvalue(), s.tell()) for s in (at_8, at_2)], [(b"012", 3), (b"012", 2)])
        at_end = file(position=10)
        self.assertEqual([self.call("read_byte", file(position=9)), self.call("read_byte", at_end)],
                         [(ord("9"), None), (-1, None)])
        written = file(b"")
        self.assertEqual(self.call("write_byte", written, 0x1241), (1, None))
        self.assertEqual((self.call("seek", written, 0, 0), self.call("position", written)), ((0, None), (0, None)))
        self.assertEqual(written.getvalue(), b"A")

    def test_close_keeps_the_pending_error(self):
        seen = []
        # Before 3.8 the unraisable error is only printed.
        hook = getattr(sys, "unraisablehook", None)
        sys.unraisablehook = seen.append
        pending = ValueError("pending")
        try:
            answers = [services.service("close", CloseRaises(), pending), services.service("close", io.BytesIO())]
        finally:
            sys.unraisablehook = hook
        self.assertEqual(answers, [(0, pending), (0, None)])
        if hook is not None:
            self.assertEqual([type(s.exc_value) for s in seen], [KeyError])

    def test_memory_lent_to_write_is_read_only(self):
        readonly = Hostile(write=lambda self, b: b.cast("B").__setitem__(0, 1))
        self.assert_failure(self.call("write", readonly, b"abcd"), -1, TypeError)
        with self.assertRaises(TypeError):
            interop._ShlBufferView()

    def test_a_hostile_file_fails_the_conversion(self):
        for source, error in [(Hostile(readinto=lambda self, b: 5 * 2 ** 20), OSError),
                              (Hostile(readinto=raising(ZeroDivisionError())), ZeroDivisionError),
                              (ClosedRaises(), TypeError), (Hostile(readable=lambda self: None), TypeError)]:
            with self.subTest(error=error):
                with self.assertRaises(error):
                    kalvero.PresentationToPdfConverter.process(source, io.BytesIO())
        for sink, error in [(Hostile(write=lambda self, b: -1), OSError), (Hostile(write=lambda self, b: None), RuntimeError),
                            (Hostile(writable=lambda self: False), RuntimeError)]:
            with self.subTest(error=error):
                with self.assertRaises(error):
                    kalvero.PresentationToPdfConverter.process(io.BytesIO(SAMPLE), sink)


class CloseRaises(Hostile):
    def close(self):
        raise KeyError("close")


def write_q(kept):
    kept[0:1] = b"Q"


def released_first(b):
    exporter = b.obj
    b.release()
    return exporter


# What a file can keep of the buffer b lent to its write or readinto, how that is read and written
# afterwards (None: it cannot be written), and the methods whose buffer it can be made of.
BOTH, WRITE, READINTO = ("write", "readinto"), ("write",), ("readinto",)
KEPT = [
    ("the view", lambda b: b, bytes, write_q, BOTH),
    ("a slice", lambda b: b[:], bytes, write_q, BOTH),
    ("a cast", lambda b: b.cast("B"), bytes, write_q, BOTH),
    ("a view of it", memoryview, bytes, write_q, BOTH),
    ("its exporter", lambda b: b.obj, bytes, write_q, BOTH),
    ("a view of its exporter", lambda b: memoryview(b.obj), bytes, write_q, BOTH),
    ("its exporter, the view released", released_first, bytes, write_q, BOTH),
    ("a struct.iter_unpack iterator", lambda b: struct.iter_unpack("B", b), lambda k: bytes(v for v, in k), None,
     BOTH),
    ("a ctypes array over it", lambda b: (ctypes.c_char * len(b)).from_buffer(b), bytes, write_q, READINTO),
]
if hasattr(pickle, "PickleBuffer"):  # 3.8
    KEPT.append(("a pickle.PickleBuffer", pickle.PickleBuffer, lambda k: pickle.loads(pickle.dumps(k, protocol=5)),
                 lambda k: write_q(k.raw()), BOTH))


class Keeping(io.BytesIO):
    """An in-memory file that keeps `keep(b)` of every buffer b lent to its write and readinto,
    beside the bytes b held when the call ended."""

    def __init__(self, keep, initial=b""):
        super().__init__(initial)
        self.keep, self.kept = keep, []

    def write(self, b):
        count = super().write(b)
        self.kept.append((bytes(b), self.keep(b)))
        return count

    def readinto(self, b):
        count = super().readinto(b)
        self.kept.append((bytes(b), self.keep(b)))
        return count


class KeptMemory:
    """What a file keeps of a buffer lent to it is its own: read after the call it holds what the
    file saw, and writes to it do not reach .NET. Run by KeptMemoryInAChild."""

    def test_what_the_file_kept_of_a_service_call(self):
        for what, keep, read, write, methods in KEPT:
            for name in methods:
                with self.subTest(name, kept=what):
                    net = bytearray(b"abcd")
                    file = Keeping(keep, b"wxyz")
                    self.assertEqual(services.service(name, file, net), (4, None))
                    (seen, kept), = file.kept
                    self.assertEqual((seen, net), (b"wxyz", b"wxyz") if name == "readinto" else (b"abcd", b"abcd"))
                    net[:] = b"----"
                    self.assertEqual(bytes(read(kept)), seen)
                    if write is not None and name == "readinto":
                        write(kept)
                        self.assertEqual(net, b"----")

    def test_what_the_file_kept_of_a_one_byte_call(self):
        # (service, the method it calls, its arguments beside the file, its answer, what the file saw)
        calls = [("write_byte", "write", (0x41,), 1, b"A"), ("read_byte", "readinto", (), ord("w"), b"w")]
        for what, keep, read, write, methods in KEPT:
            for name, method, args, answer, seen in calls:
                if method not in methods:
                    continue
                with self.subTest(name, kept=what):
                    file = Keeping(keep, b"w")
                    self.assertEqual(services.service(name, file, *args), (answer, None))
                    (held, kept), = file.kept
                    self.assertEqual((held, bytes(read(kept))), (seen, seen))
                    if write is not None and method == "readinto":
                        write(kept)

    def test_what_the_file_kept_of_a_conversion(self):
        expected = io.BytesIO()
        kalvero.PresentationToPdfConverter.process(io.BytesIO(SAMPLE), expected)
        for what, keep, read, write, methods in KEPT:
            for name in methods:
                with self.subTest(name, kept=what):
                    file = Keeping(keep, SAMPLE if name == "readinto" else b"")
                    source, sink = (file, io.BytesIO()) if name == "readinto" else (io.BytesIO(SAMPLE), file)
                    kalvero.PresentationToPdfConverter.process(source, sink)
                    self.assertEqual(sink.getvalue(), expected.getvalue())
                    self.assertTrue(file.kept)
                    for seen, kept in file.kept:
                        self.assertEqual(bytes(read(kept)), seen)
                        if write is not None and name == "readinto":
                            write(kept)


# Runs the tests of a class of this module in a child whose freed memory is overwritten at once.
IN_A_CHILD = """
import sys, unittest
import test_python_streams
tests = type("InAChild", (getattr(test_python_streams, sys.argv[1]), unittest.TestCase), {})
result = unittest.TextTestRunner().run(unittest.defaultTestLoader.loadTestsFromTestCase(tests))
sys.exit(0 if result.wasSuccessful() else 1)
"""


class KeptMemoryInAChild(unittest.TestCase):
    def test_kept_memory(self):
        child = run_python("import sys; sys.argv[1:] = ['KeptMemory']\n" + IN_A_CHILD, PYTHONMALLOC="debug")
        self.assertEqual(child.returncode, 0, child.stderr)


class PythonRaw(io.RawIOBase):
    """A raw file written in Python, at its end and taking every write."""

    def readable(self):
        return True

    def writable(self):
        return True

    def readinto(self, b):
        return 0

    def write(self, b):
        return len(b)


class StrSubclass(str):
    pass


def with_own(file, *names, **attributes):
    """The file with its methods `names` bound in its instance dict, and `attributes` there too."""
    file.__dict__.update({name: getattr(file, name) for name in names}, **attributes)
    return file


class DirectLoans(WithSample):
    """.NET's memory itself is lent only to io's own files, whose code keeps no export of it past the
    call; every other file gets a copy, seen here as an allocation of its size."""

    SIZE = 1 << 20

    def copied(self, name, file):
        net = bytearray(self.SIZE)
        tracemalloc.start()
        try:
            outcome = services.service(name, file, net)
            peak = tracemalloc.get_traced_memory()[1]
        finally:
            tracemalloc.stop()
        self.assertIsNone(outcome[1])
        return peak >= self.SIZE

    def test_the_memory_itself_is_lent_only_to_io_files(self):
        path = os.path.join(self.folder.name, "large")
        with open(path, "wb") as large:
            large.write(bytes(self.SIZE))

        def filled():
            stream = io.BytesIO()
            stream.write(bytes(self.SIZE))  # a buffer of its own, which write overwrites in place
            stream.seek(0)
            return stream

        def raw():
            return io.FileIO(path, "r+")

        def not_exactly_str():
            file = raw()
            file.__dict__[StrSubclass("tag")] = 1
            return file

        def own_methods_after_a_loan():
            file = raw()
            self.assertFalse(self.copied("readinto", file))
            file.seek(0)
            return with_own(file, "readinto", "write")

        cases = [
            # (what, file, its methods to lend to, lent directly)
            ("BytesIO", lambda: io.BytesIO(bytes(self.SIZE)), READINTO, True),
            ("filled BytesIO", filled, BOTH, True),
            ("FileIO", raw, BOTH, True),
            ("FileIO with an attribute of its own", lambda: with_own(raw(), tag=1), BOTH, True),
            ("BufferedReader", lambda: open(path, "rb"), READINTO, True),
            ("BufferedWriter", lambda: io.BufferedWriter(raw()), WRITE, True),
            ("BufferedRandom", lambda: open(path, "r+b"), BOTH, True),
            ("BytesIO subclass", lambda: SubclassedBytesIO(bytes(self.SIZE)), READINTO, False),
            ("BufferedReader over a Python raw file", lambda: io.BufferedReader(PythonRaw()), READINTO, False),
            ("BufferedWriter over a Python raw file", lambda: io.BufferedWriter(PythonRaw()), WRITE, False),
            ("BytesIO with its methods in its dict", lambda: with_own(filled(), "readinto", "write"), BOTH, False),
            ("FileIO with its methods in its dict", lambda: with_own(raw(), "readinto", "write"), BOTH, False),
            ("FileIO with a key that is not exactly str", not_exactly_str, BOTH, False),
            ("FileIO given its methods in its dict after a loan", own_methods_after_a_loan, BOTH, False),
            ("BufferedRandom with its methods in its dict",
             lambda: with_own(open(path, "r+b"), "readinto", "write"), BOTH, False),
            ("BufferedRandom over a FileIO with its methods in its dict",
             lambda: io.BufferedRandom(with_own(raw(), "readinto", "write")), BOTH, False),
            # Methods of the raw file that a buffered file calls before it hands the memory on: with
            # data to flush, BufferedRandom.readinto calls the raw file's write and seek first.
            ("BufferedRandom over a FileIO with tell and seek in its dict",
             lambda: io.BufferedRandom(with_own(raw(), "tell", "seek")), BOTH, False),
        ]
        for what, make, methods, direct in cases:
            for name in methods:
                with self.subTest(what, method=name):
                    file = make()
                    self.assertEqual(self.copied(name, file), not direct)
                    file.close()


def lends_net_memory(view):
    try:
        return type(view.obj) is interop._ShlBufferView
    except ValueError:  # released
        return False


class LentMemoryOutOfReach(unittest.TestCase):
    def test_another_thread_finds_no_memory_lent_to_a_waiting_file(self):
        read_end, write_end = os.pipe()
        source, sink = io.FileIO(read_end, "r"), io.BytesIO()
        converting = threading.Thread(target=kalvero.PresentationToPdfConverter.process, args=(source, sink))
        converting.start()
        try:
            time.sleep(0.2)  # the conversion waits in the file's readinto, the interpreter lock given up
            found = [o for o in gc.get_objects() if type(o) is memoryview and lends_net_memory(o)]
        finally:
            os.write(write_end, SAMPLE)
            os.close(write_end)
            converting.join()
            source.close()
        self.assertEqual(found, [])
        expected = io.BytesIO()
        kalvero.PresentationToPdfConverter.process(io.BytesIO(SAMPLE), expected)
        self.assertEqual(sink.getvalue(), expected.getvalue())


# Files that .NET holds only by a borrowed reference while their own Python code takes them out of
# the list that holds them: each is passed by its address alone, `outer` its only owner.
DROPPED_FILES = """
import io, json, sys
import _fixture_streams as services
from test_python_streams import Hostile

outer = []

def emptying(answer):
    def method(self, *args):
        outer.clear()
        return answer
    return method

class EmptyingClose:
    def close(self):
        outer.clear()
        del self  # the traceback keeps this frame, which must not keep the file
        raise KeyError("close")

class EmptyingClosed(Hostile):
    @property
    def closed(self):
        outer.clear()
        return False

CASES = [
    ("length", lambda: Hostile(seekable=emptying(True)), ()),
    ("set_length", lambda: Hostile(truncate=emptying(0), tell=lambda self: 5), (3,)),
    ("close", EmptyingClose, ()),
    ("can_read", EmptyingClosed, ()),
]
results = []
for name, file, args in CASES:
    outer[:] = [file()]
    sys.stderr, printed = io.StringIO(), sys.stderr
    try:
        answer, error = services.service_at(name, id(outer[0]), *args)
    finally:
        sys.stderr, printed = printed, sys.stderr.getvalue()
    unraisable = [line for line in printed.splitlines() if line.startswith("Exception ignored in: ")]
    results.append([name, answer, None if error is None else "{}: {}".format(type(error).__name__, error),
                    [line.split(" object at ")[0] for line in unraisable]])
print(json.dumps(results))
"""


class FilesDroppedDuringTheCall(unittest.TestCase):
    def test_a_file_lives_until_its_service_is_done(self):
        # Freed memory is overwritten at once: a file used after it is freed shows as garbage.
        self.assertEqual(run_json(DROPPED_FILES, PYTHONMALLOC="debug"), [
            ["length", 0, None, []],
            ["set_length", 0, None, []],
            ["close", 0, None, ["Exception ignored in: <__main__.EmptyingClose"]],
            ["can_read", 1, None, []],
        ])


if __name__ == "__main__":
    unittest.main()
