"""_StreamWrapper, a .NET stream as a Python binary file: one table of operation sequences run on an
io.BytesIO and on a wrapped stand-in .NET memory stream of the same content (as test_memoryio runs
one body over its implementations), then what the wrapper does in its own way: its messages, the
look-ahead of its line reader, and streams that cannot seek, read or write."""

import array
import ctypes
import io
import re
import unittest

from kalvero import _kalvero

import _fixture_wrappers as fx
from support import DESCRIBE_CHAIN, LogWatch, control, run_json

interop = _kalvero._tamrix._interop
KAAPI_STREAM = "Kalvero.Tamrix.Interop.KaApiStream"


def stream_control():
    lib = control()
    lib.standin_control_new_stream.restype = ctypes.c_size_t
    lib.standin_control_new_stream.argtypes = [ctypes.py_object, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32]
    lib.standin_control_new_file_stream.restype = ctypes.c_size_t
    lib.standin_control_new_file_stream.argtypes = [ctypes.c_char_p] + [ctypes.c_int32] * 4
    lib.standin_control_stream_bytes.restype = ctypes.py_object
    lib.standin_control_stream_bytes.argtypes = [ctypes.c_size_t]
    return lib


CONTROL = stream_control()


def net_stream(initial=b"", can_read=True, can_write=True, can_seek=True):
    """A wrapped stand-in MemoryStream, and a function giving its whole content."""
    handle = CONTROL.standin_control_new_stream(initial, can_read, can_write, can_seek)
    return fx.wrap(handle, interop._StreamWrapper), lambda: CONTROL.standin_control_stream_bytes(handle)


def outcome(operation, stream):
    try:
        return ("ok", operation(stream))
    except Exception as error:
        return (type(error).__name__, str(error))


# Where io gives its own texts and the wrapper those of its system: the BytesIO outcome rewritten.
OWN_TEXTS = [
    (("ValueError", r"I/O operation on closed file\."), ("ValueError", "I/O operation on closed stream")),
    (("TypeError", r"a bytes-like object is required, not 'NoneType'"),
     ("TypeError", "write argument must be bytes-like object, not 'None'")),
    (("TypeError", r"a bytes-like object is required, not '(\w+)'"),
     ("TypeError", r"write argument must be bytes-like object, not '\1'")),
    (("TypeError", r"(\w+) expected at most 1 argument, got (\d+)"), ("TypeError", r"\1() takes at most 1 argument (\2 given)")),
    (("BufferError", r"memoryview: underlying buffer is not C-contiguous"),
     ("TypeError", "write argument must be contiguous buffer, not 'memoryview'")),
    (("UnsupportedOperation", "fileno"), ("ValueError", "fileno method is not supported")),
]


def as_wrapper_says(result):
    for (kind, pattern), (own_kind, own_text) in OWN_TEXTS:
        if result[0] == kind and re.fullmatch(pattern, result[1]):
            return (own_kind, re.sub(pattern, own_text, result[1]))
    return result


LINES = b"".join(b"%d\n" % i * (i % 7) for i in range(40))
# Contents around the capacities of the readers' buffer: 1024, 5120, 9216, 27648, 82944.
SIZES = [n + d for n in (1024, 5120, 9216, 27648, 82944) for d in (-1, 0, 1)]


def long_lines():
    """Lines whose ends fall around the capacities, one per size."""
    return b"".join(b"x" * (n - 1) + b"\n" for n in SIZES)


def into(make):
    def read_into(s):
        target = make()
        count = s.readinto(target)
        return count, bytes(memoryview(target).cast("B"))
    return read_into


def each(*operations):
    return lambda s: [operation(s) for operation in operations]


# (name, content, operations): each operation's result, or its exception, in turn.
SEQUENCES = [
    ("read sizes", LINES, [lambda s: s.read(0), lambda s: s.read(5), lambda s: s.read(None), lambda s: s.read(),
                           lambda s: s.seek(3), lambda s: s.read(-1), lambda s: s.seek(-4, 2), lambda s: s.read(10),
                           lambda s: s.read(2.5), lambda s: s.read(1, 2)]),
    ("read all across growth", None, [lambda s: [len(s.read()) for _ in range(2)]]),
    ("readinto", LINES, [into(lambda: bytearray(7)), into(lambda: memoryview(bytearray(13))),
                         into(lambda: array.array("i", [0] * 5)), lambda s: s.seek(-3, 2),
                         into(lambda: bytearray(8)), into(lambda: bytearray(0)), into(lambda: bytearray(4))]),
    ("readline", LINES, [lambda s: s.readline(), lambda s: s.readline(None), lambda s: s.readline(-1),
                         lambda s: s.readline(2), lambda s: s.tell(), lambda s: s.readline(0), lambda s: s.readline(1),
                         lambda s: s.readline(100), lambda s: s.readline(2.5), lambda s: s.readline(1, 2)]),
    ("readline across growth", long_lines(),
     [lambda s: [len(s.readline()) for _ in SIZES] + [s.readline(), s.tell()]]),
    ("readline limits across growth", long_lines(),
     [lambda s: [(len(s.readline(n)), s.tell()) for n in SIZES], lambda s: s.read(3)]),
    ("readline without an end", b"x" * 82945, [lambda s: len(s.readline()), lambda s: s.readline()]),
    ("readlines", LINES, [lambda s: s.readlines(1), lambda s: s.readlines(5), lambda s: s.readlines(0),
                          lambda s: s.seek(0), lambda s: s.readlines(-1), lambda s: s.readlines(),
                          lambda s: s.seek(0), lambda s: len(s.readlines(None)), lambda s: s.seek(0),
                          lambda s: s.readlines(1000)]),
    ("iteration", LINES, [lambda s: list(s), lambda s: list(s), lambda s: s.seek(0), lambda s: next(iter(s)),
                          lambda s: [len(line) for line in s]]),
    ("iteration across growth", long_lines(), [lambda s: [len(line) for line in s]]),
    ("write", b"0123456789", [lambda s: s.write(b"ab"), lambda s: s.write(bytearray(b"cd")),
                              lambda s: s.write(memoryview(b"ef")), lambda s: s.write(memoryview(b"ghij")[::2]),
                              lambda s: s.write(b""), lambda s: s.tell(), lambda s: s.write("text"),
                              lambda s: s.write(None), lambda s: s.write(array.array("h", [1, 2])),
                              lambda s: s.seek(20), lambda s: s.write(b"far"), lambda s: s.tell()]),
    ("writelines", b"", [lambda s: s.writelines([b"a", bytearray(b"b"), memoryview(b"c")]),
                         lambda s: s.writelines(iter([b"d"] * 3)), lambda s: s.writelines([]),
                         lambda s: s.writelines([b"e", "f", b"g"]), lambda s: s.writelines(5),
                         lambda s: s.tell()]),
    ("seek and tell", LINES, [lambda s: s.seek(5), lambda s: s.tell(), lambda s: s.seek(3, 1), lambda s: s.seek(-1, 1),
                              lambda s: s.seek(0, 2), lambda s: s.seek(-10, 2), lambda s: s.seek(10, 2),
                              lambda s: s.read(), lambda s: s.seek(-1), lambda s: s.seek(0, 3), lambda s: s.seek(0, -1),
                              lambda s: s.seek(-1, 5), lambda s: s.tell()]),
    ("truncate", LINES, [lambda s: s.seek(10), lambda s: s.truncate(), lambda s: s.tell(), lambda s: s.truncate(None),
                         lambda s: s.truncate(4), lambda s: s.seek(0), lambda s: s.read(), lambda s: s.truncate(4),
                         lambda s: s.truncate(0), lambda s: s.read()]),
    ("abilities", b"abc", [lambda s: (s.readable(), s.writable(), s.seekable(), s.isatty(), s.flush(), s.closed)]),
    ("close twice", b"abc", [lambda s: s.close(), lambda s: s.closed, lambda s: s.close(), lambda s: s.closed]),
    ("after close", LINES, [lambda s: s.close()] + [
        lambda s, name=name, args=args: getattr(s, name)(*args) for name, args in [
            ("read", ()), ("read", (1,)), ("readline", ()), ("readlines", ()),
            ("readinto", (bytearray(2),)), ("write", (b"x",)), ("writelines", ([b"x"],)), ("seek", (0,)),
            ("tell", ()), ("truncate", ()), ("flush", ()), ("readable", ()), ("writable", ()), ("seekable", ()),
            ("isatty", ()), ("fileno", ())]] + [lambda s: next(iter(s))]),
    ("fileno while open", b"", [lambda s: s.fileno()]),
    ("with", LINES, [lambda s: each(lambda w: w is s, lambda w: w.read(3))(s.__enter__()),
                     lambda s: s.__exit__(None, None, None), lambda s: s.closed, lambda s: s.read()]),
]


class BytesIOAndStreamWrapper(unittest.TestCase):
    def test_same_results_exceptions_and_bytes(self):
        for name, content, operations in SEQUENCES:
            contents = [content] if content is not None else [b"z" * n for n in SIZES]
            for data in contents:
                with self.subTest(name, size=len(data)):
                    python = io.BytesIO(data)
                    wrapper, wrapper_bytes = net_stream(data)
                    expected = [as_wrapper_says(outcome(operation, python)) for operation in operations]
                    got = [outcome(operation, wrapper) for operation in operations]
                    self.assertEqual(got, expected)
                    if not python.closed:
                        self.assertEqual(wrapper_bytes(), python.getvalue())

    def test_with_statement(self):
        for make in (io.BytesIO, lambda data: net_stream(data)[0]):
            with make(b"ab\ncd") as stream:
                self.assertEqual(stream.readline(), b"ab\n")
            self.assertTrue(stream.closed)


class StreamWrapperOwnWays(unittest.TestCase):
    """Where the wrapper differs from io.BytesIO, each time because the .NET stream decides."""

    def test_what_the_net_stream_decides(self):
        # io clamps a seek before the start, keeps a position beyond a truncation and never
        # grows by truncate; the .NET stream refuses the first, moves the position back and grows.
        stream, content = net_stream(b"0123456789")
        proxy = "Proxy error(System.IO.IOException): An attempt was made to move the position before the beginning " \
                "of the stream."
        self.assertEqual(outcome(lambda s: (s.seek(2), s.seek(-3, 1)), stream), ("RuntimeError", proxy))
        self.assertEqual((stream.seek(8), stream.truncate(5), stream.tell()), (8, 5, 5))
        self.assertEqual((stream.truncate(7), content()), (7, b"01234\0\0"))
        self.assertEqual(outcome(lambda s: s.truncate(-1), stream),
                         ("RuntimeError", "Proxy error(System.ArgumentOutOfRangeException): "
                                          "Non-negative number required. (Parameter 'value')"))

    def test_arguments_are_checked_before_closed(self):
        stream, _ = net_stream(b"abc")
        stream.close()
        for call, error, text in [
                (lambda: stream.seek(0, 3), ValueError, "invalid whence (3, should be 0, 1 or 2)"),
                (lambda: stream.seek(-1), ValueError, "negative seek value -1"),
                (lambda: stream.seek("x"), TypeError, "integer argument expected, got 'str'"),
                (lambda: stream.read(1, 2), TypeError, "read() takes at most 1 argument (2 given)"),
                (lambda: stream.truncate(1, 2), TypeError, "truncate() takes at most 1 argument (2 given)"),
                (lambda: stream.readline("x"), TypeError, "argument should be integer or None, not 'str'"),
                (lambda: stream.write(b"x"), ValueError, "I/O operation on closed stream"),
                (lambda: stream.fileno(), ValueError, "fileno method is not supported")]:
            with self.subTest(text):
                with self.assertRaises(error) as raised:
                    call()
                self.assertEqual(str(raised.exception), text)
        self.assertIs(stream.__enter__(), stream)

    def test_own_buffer_texts(self):
        stream, _ = net_stream(b"abc")
        strided = memoryview(bytearray(b"abcd"))[::2]
        for call, text in [
                (lambda: stream.write(strided), "write argument must be contiguous buffer, not 'memoryview'"),
                (lambda: stream.readinto(b"xy"), "readinto argument must be read-write bytes-like object, not 'bytes'"),
                (lambda: stream.readinto(None), "readinto argument must be read-write bytes-like object, not 'None'"),
                (lambda: stream.readinto(strided), "readinto argument must be read-write contiguous buffer, "
                                                   "not 'memoryview'")]:
            with self.subTest(text):
                with self.assertRaises(TypeError) as raised:
                    call()
                self.assertEqual(str(raised.exception), text)

    def stream_calls(self, log):
        return [(e[2]["method"], {k: v for k, v in e[2].items() if k not in ("method", "handle")})
                for e in log.events("interop", "stream")]

    def test_reads_grow_one_buffer_and_give_back_the_look_ahead(self):
        stream, _ = net_stream(b"z" * 10000)
        log = LogWatch()
        self.assertEqual(len(stream.read()), 10000)
        self.assertEqual([call[1]["count"] for call in self.stream_calls(log)], ["1024", "4096", "4096", "18432", "17648"])
        stream, _ = net_stream(b"ab\ncd")
        log = LogWatch()
        self.assertEqual((stream.readline(), stream.tell()), (b"ab\n", 3))
        self.assertEqual(self.stream_calls(log), [
            ("CanSeek", {"result": "1"}), ("Read", {"count": "1024", "result": "5"}),
            ("Seek", {"offset": "-2", "origin": "1", "result": "3"}), ("Position", {"result": "3"})])
        log = LogWatch()
        self.assertEqual(stream.read(0), b"")
        self.assertEqual(self.stream_calls(log), [("Read", {"count": "0", "result": "0"})])

    def test_truncate_flag_and_exit_disposes(self):
        stream, _ = net_stream(b"abc")
        log = LogWatch()
        stream.truncate()
        stream.truncate(None)
        stream.truncate(2)
        self.assertEqual([call[1] for call in self.stream_calls(log)], [
            {"no_size": "1", "size": "0", "result": "0"}, {"no_size": "1", "size": "0", "result": "0"},
            {"no_size": "0", "size": "2", "result": "2"}])
        log = LogWatch()
        with stream:
            pass
        self.assertEqual(self.stream_calls(log), [])
        self.assertEqual([e[2]["result"] for e in log.events("interop", "Dispose")], ["ok"])
        self.assertTrue(stream.closed)


class StreamsThatCannot(unittest.TestCase):
    NOT_SEEKABLE = "the operation supported only for seekable inner streams. the inner stream is not seekable"

    def test_what_each_refuses(self):
        proxy = "Proxy error(System.NotSupportedException): Stream does not support {}."
        cases = [
            (dict(can_seek=False), [
                (lambda s: s.read(), ("ok", b"ab\ncd")), (lambda s: s.write(b"x"), ("ok", 1)),
                (lambda s: s.seekable(), ("ok", False)), (lambda s: s.readline(), ("TypeError", self.NOT_SEEKABLE)),
                (lambda s: s.readlines(), ("TypeError", self.NOT_SEEKABLE)),
                (lambda s: iter(s), ("TypeError", self.NOT_SEEKABLE)),
                (lambda s: s.seek(0), ("RuntimeError", proxy.format("seeking"))),
                (lambda s: s.tell(), ("RuntimeError", proxy.format("seeking"))),
                (lambda s: s.truncate(), ("RuntimeError", proxy.format("seeking")))]),
            (dict(can_write=False), [
                (lambda s: s.writable(), ("ok", False)), (lambda s: s.readline(), ("ok", b"ab\n")),
                (lambda s: s.write(b"x"), ("RuntimeError", proxy.format("writing"))),
                (lambda s: s.writelines([b"x"]), ("RuntimeError", proxy.format("writing"))),
                (lambda s: s.truncate(1), ("RuntimeError", proxy.format("writing")))]),
            (dict(can_read=False), [
                (lambda s: s.readable(), ("ok", False)), (lambda s: s.write(b"x"), ("ok", 1)),
                (lambda s: s.read(), ("RuntimeError", proxy.format("reading"))),
                (lambda s: s.read(2), ("RuntimeError", proxy.format("reading"))),
                (lambda s: s.readinto(bytearray(2)), ("RuntimeError", proxy.format("reading"))),
                (lambda s: s.readline(), ("RuntimeError", proxy.format("reading")))]),
        ]
        for abilities, operations in cases:
            for operation, expected in operations:
                with self.subTest(abilities=abilities, expected=expected):
                    stream, _ = net_stream(b"ab\ncd", **abilities)
                    self.assertEqual(outcome(operation, stream), expected)

    def test_a_failing_seekable_check_is_chained(self):
        chains = run_json(DESCRIBE_CHAIN + """
import ctypes, kalvero, support, _fixture_wrappers as fx
from kalvero import _kalvero
c = support.control()
c.standin_control_new_stream.restype = ctypes.c_size_t
c.standin_control_new_stream.argtypes = [ctypes.py_object] + [ctypes.c_int32] * 3
stream = fx.wrap(c.standin_control_new_stream(b"ab\\n", 1, 1, 1), _kalvero._tamrix._interop._StreamWrapper)
chains = []
for call in (stream.readline, stream.readlines, lambda: iter(stream)):
    try:
        call()
    except Exception as error:
        chains.append(describe_chain(error))
print(json.dumps(chains))
""", KALVERO_STANDIN_THROW=KAAPI_STREAM + "::CanSeek")
        check = "the operation supported only for seekable inner streams. an exception was thrown during 'CanSeek' check"
        self.assertEqual(chains, [[
            {"type": "TypeError", "text": check, "cause_is_context": True},
            {"type": "RuntimeError", "text": "Proxy error(System.InvalidOperationException): Failure requested for "
                                             + KAAPI_STREAM + "::CanSeek.", "cause_is_context": True}]] * 3)


if __name__ == "__main__":
    unittest.main()
