"""Python values through their .NET forms and back: the stand-in .NET side takes each item of a list
as a Variant (so the module decides its kind), reads it with the matching service and builds it
again (standin_control_round_trip)."""

import ctypes
import datetime as dt
import decimal
import enum
import tempfile
import unittest
import uuid
from decimal import Decimal, DecimalTuple

import kalvero
from services_support import round_trip
from support import INTEROP_ASSEMBLY, LogWatch, control, run_json

TICKS_PER_DAY = 864000000000
TICKS_2000 = (dt.date(2000, 1, 1) - dt.date(1, 1, 1)).days * TICKS_PER_DAY
HOUR = 36000000000
MAX96 = 2 ** 96 - 1
TICKS_2020_05_17 = (dt.date(2020, 5, 17) - dt.date(1, 1, 1)).days * TICKS_PER_DAY


def trip(value):
    """(kind, text, rebuilt) of one value."""
    (kind, text, rebuilt), = round_trip([value])
    return kind, text, rebuilt


def net_decimal_text(value):
    """The oracle: .NET's Decimal of a decimal.Decimal by decimal's own arithmetic (the largest scale
    up to 28 whose magnitude fits 96 bits, rounded half to even once), as the value text."""
    context = decimal.Context(prec=200, rounding=decimal.ROUND_HALF_EVEN)
    exponent = value.as_tuple().exponent
    for scale in range(min(28, max(0, -exponent)), -1, -1):
        rounded = context.quantize(value, Decimal(1).scaleb(-scale))
        magnitude = abs(int(context.scaleb(rounded, scale)))
        if magnitude <= MAX96:
            if magnitude == 0:
                return "decimal:0:0:0:0:0", Decimal(0)
            words = [(magnitude >> s) & 0xFFFFFFFF for s in (0, 32, 64)]
            sign = 1 if rounded.is_signed() else 0
            return f"decimal:{words[0]}:{words[1]}:{words[2]}:{scale}:{sign}", rounded
    return None, None


class Utc(dt.tzinfo):
    def utcoffset(self, when):
        return dt.timedelta(0)


class IntOffsetZone(dt.tzinfo):
    def utcoffset(self, when):
        return 3600


class IntOffsetDateTime(dt.datetime):
    def utcoffset(self):
        return 3600


class HugeOffsetDateTime(dt.datetime):
    def utcoffset(self):
        return dt.timedelta.max


class Color(enum.IntEnum):
    RED = 1


class Kinds(unittest.TestCase):
    def test_each_kind_its_text_and_its_value_back(self):
        guid = uuid.UUID("00112233-4455-6677-8899-aabbccddeeff")
        aware = dt.datetime(2000, 1, 1, 12, tzinfo=dt.timezone(dt.timedelta(hours=-5)))
        cases = [
            (None, 0, "null", None),
            (True, 5, "bool:1", True),
            (False, 5, "bool:0", False),
            (5, 6, "int32:5", 5),
            (-1, 6, "int32:-1", -1),
            (2 ** 31 - 1, 6, "int32:2147483647", 2 ** 31 - 1),
            (2 ** 31, 6, "int64:2147483648", 2 ** 31),
            (-2 ** 63, 6, "int64:-9223372036854775808", -2 ** 63),
            (2 ** 63, 6, "uint64:9223372036854775808", 2 ** 63),
            (2 ** 64 - 1, 6, "uint64:18446744073709551615", 2 ** 64 - 1),
            (1.0, 7, "double:1", 1.0),
            (0.1, 7, "double:0.10000000000000001", 0.1),
            (float("inf"), 7, "double:inf", float("inf")),
            ("ab", 3, "string:w1:len2:ab", "ab"),
            ("€😀", 3, "string:w4:len2:€😀", "€😀"),
            ("", 3, "string:w1:len0:", ""),
            (b"\x01\xff", 4, "bytes:01ff", bytearray(b"\x01\xff")),
            (bytearray(b"a"), 4, "bytes:61", bytearray(b"a")),
            (memoryview(b"xy"), 4, "bytes:7879", bytearray(b"xy")),
            (Decimal("-0.01"), 8, "decimal:1:0:0:2:1", Decimal("-0.01")),
            (DecimalTuple(0, (1,), -28), 9, "decimal:1:0:0:28:0", Decimal("1E-28")),
            (dt.datetime(2000, 1, 1, 0, 0, 0, 1), 10, f"datetime:{TICKS_2000 + 10}:0",
             dt.datetime(2000, 1, 1, 0, 0, 0, 1)),
            (dt.datetime(9999, 12, 31, 23, 59, 59, 999999), 10, "datetime:3155378975999999990:0",
             dt.datetime(9999, 12, 31, 23, 59, 59, 999999)),
            # The wall-clock time, not converted to UTC; the offset alone carries the zone.
            (aware, 10, f"datetimeoffset:{TICKS_2000 + 12 * HOUR}:{-5 * HOUR}", aware),
            (dt.datetime(2000, 1, 1, tzinfo=Utc()), 10, f"datetimeoffset:{TICKS_2000}:0",
             dt.datetime(2000, 1, 1, tzinfo=dt.timezone.utc)),
            # .NET keeps a date as a DateTime at midnight, a time of day as its TimeSpan.
            (dt.date(2000, 1, 1), 11, f"date:{TICKS_2000}", dt.datetime(2000, 1, 1)),
            (dt.time(12, 30), 12, f"time:{12 * HOUR + 30 * 600000000}", dt.timedelta(hours=12, minutes=30)),
            (dt.time(1, tzinfo=dt.timezone(dt.timedelta(hours=2))), 12, f"time:{HOUR}:{2 * HOUR}",
             dt.timedelta(hours=1)),
            (dt.timedelta(microseconds=-1), 13, "timespan:-10", dt.timedelta(microseconds=-1)),
            (dt.timedelta(days=-1, seconds=1), 13, f"timespan:{-TICKS_PER_DAY + 10000000}",
             dt.timedelta(days=-1, seconds=1)),
            (guid, 14, "guid:" + guid.bytes_le.hex(), guid),
            ([1, "a", [None]], 15, "list:3", [1, "a", [None]]),
            ((1, (2.5,)), 16, "tuple:2", [1, [2.5]]),
            ((), 16, "tuple:0", []),
        ]
        results = round_trip([case[0] for case in cases])
        for (value, kind, text, rebuilt), (got_kind, got_text, got_value) in zip(cases, results):
            with self.subTest(value=value):
                self.assertEqual((got_kind, got_text), (kind, text))
                self.assertEqual(got_value, rebuilt)
                self.assertIs(type(got_value), type(rebuilt))
        aware_back = results[[c[0] for c in cases].index(aware)][2]
        self.assertEqual(aware_back.utcoffset(), dt.timedelta(hours=-5))

    def test_list_and_tuple_items_are_logged(self):
        log = LogWatch()
        trip([7, ("x",)])
        items = [(e[2]["depth"], e[2]["index"], e[2]["text"]) for e in log.events("interop", "value_item")]
        self.assertEqual(items, [("1", "0", "int32:7"), ("2", "0", "string:w1:len1:x"), ("1", "1", "tuple:1")])

    def test_a_wrapper_goes_by_its_handle(self):
        options = kalvero.PdfConverterOptions()
        options.jpeg_quality = 42
        kind, text, back = trip(options)
        self.assertEqual(kind, 1)
        self.assertRegex(text, r"^object:[1-9][0-9]*$")
        # The same .NET object, wrapped as its registered type.
        self.assertIs(type(back), kalvero.PdfConverterOptions)
        self.assertEqual(back, options)
        self.assertEqual(back.jpeg_quality, 42)

    def test_refused_kinds(self):
        class SubList(list):
            pass

        class SubTuple(tuple):
            pass

        unwrapped = kalvero.SlideText.__new__(kalvero.SlideText)
        for value in (object(), SubList(), SubTuple(), Color.RED, unwrapped, {1: 2}, range(3), 1j):
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as refused:
                    round_trip([value])
                self.assertEqual(str(refused.exception), "unknown variant type")

    def test_a_failure_inside_a_list_ends_the_trip(self):
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            round_trip([1, [2, object()]])


class Decimals(unittest.TestCase):
    def test_decimals_against_decimal_arithmetic(self):
        texts = [
            "0.00", "-0", "0E+50", "1", "-1.50", "79228162514264337593543950335", "1E-28", "1E-29", "5E-29",
            "6E-29", "15E-29", "25E-29", "35E-29", "9.9999999999999999999999999999",
            "1.00000000000000000000000000015", "1.00000000000000000000000000025",
            "1.000000000000000000000000000250000001", "79228162514264337593543950335.4", "1E+28",
            "0.0000000000000000000000000001", "-7922816251426433759354395033.5", "123456789.123456789123456789",
            "3.14159265358979323846264338327950288419716939937510",
        ]
        for text in texts:
            value = Decimal(text)
            expected_text, expected_value = net_decimal_text(value)
            for given in (value, value.as_tuple()):
                with self.subTest(value=text, given=type(given).__name__):
                    kind, got_text, back = trip(given)
                    self.assertEqual(kind, 9 if isinstance(given, tuple) else 8)
                    self.assertEqual(got_text, expected_text)
                    self.assertEqual(back, expected_value)
                    self.assertEqual(back.as_tuple().exponent, expected_value.as_tuple().exponent)

    def test_the_rounding_digit_decides_half_to_even(self):
        self.assertEqual(trip(Decimal("1.00000000000000000000000000015"))[2], Decimal("1.0000000000000000000000000002"))
        self.assertEqual(trip(Decimal("1.00000000000000000000000000025"))[2], Decimal("1.0000000000000000000000000002"))
        self.assertEqual(trip(Decimal("9.9999999999999999999999999999"))[1], f"decimal:{10 ** 28 & 0xFFFFFFFF}:"
                         f"{(10 ** 28 >> 32) & 0xFFFFFFFF}:{10 ** 28 >> 64}:27:0")

    def test_values_beyond_the_decimal_range(self):
        cases = [
            (Decimal(MAX96 + 1), OverflowError, "value too large for .Net decimal"),
            (Decimal("79228162514264337593543950335.5"), OverflowError, "value too large for .Net decimal"),
            (Decimal("1E+29"), OverflowError, "value too large for .Net decimal"),
            (Decimal("8E+28"), OverflowError, "value too large for .Net decimal"),
            (Decimal("Infinity"), OverflowError, "value too large for .Net 'Decimal'"),
            (Decimal("-Infinity"), OverflowError, "value too large for .Net 'Decimal'"),
            (Decimal("NaN"), OverflowError, "value is not a number"),
            (Decimal("sNaN"), OverflowError, "value is not a number"),
            (DecimalTuple(0, (1,), "x"), TypeError, "can't build 'Decimal' from exponent value 'x'"),
            (DecimalTuple(0, (1,), 1.5), TypeError, "unknown exponent type 'float'"),
            (DecimalTuple(0, (12,), 0), ValueError, "coefficient must be a tuple of digits"),
        ]
        for value, error, message in cases:
            with self.subTest(value=value):
                with self.assertRaises(error) as refused:
                    round_trip([value])
                self.assertEqual(str(refused.exception), message)


class Temporal(unittest.TestCase):
    def test_offsets_that_cannot_be_read(self):
        cases = [
            (IntOffsetDateTime(2000, 1, 1, tzinfo=Utc()), TypeError, "^instance utcoffset\\(\\) return wrong value$"),
            # CPython's own check of a tzinfo's answer comes first.
            (dt.datetime(2000, 1, 1, tzinfo=IntOffsetZone()), TypeError, "utcoffset"),
            (dt.time(1, tzinfo=IntOffsetZone()), TypeError, "utcoffset"),
            (HugeOffsetDateTime(2000, 1, 1, tzinfo=Utc()), OverflowError,
             "^value too large or too small utc offset$"),
            (dt.timedelta.max, OverflowError, "^value too large or too small for .Net TimeSpan$"),
            (dt.timedelta.min, OverflowError, "^value too large or too small for .Net TimeSpan$"),
        ]
        for value, error, pattern in cases:
            with self.subTest(value=repr(value)):
                with self.assertRaisesRegex(error, pattern):
                    round_trip([value])

    def test_the_largest_time_span(self):
        largest = dt.timedelta(seconds=922337203685, microseconds=477580)
        self.assertEqual(trip(largest), (13, "timespan:9223372036854775800", largest))
        self.assertEqual(trip(-largest)[1], "timespan:-9223372036854775800")
        with self.assertRaises(OverflowError):
            round_trip([largest + dt.timedelta(microseconds=1)])

    def test_fold_is_ignored(self):
        self.assertEqual(trip(dt.datetime(2000, 1, 1, fold=1))[1], f"datetime:{TICKS_2000}:0")


# Items whose reading runs Python code that takes them out of the list .NET reads them from: the
# list holds its items, the Variant only borrows them. Each case puts one item in `outer` and has
# .NET read `outer` twice: appended to a .NET List, and taken on a round trip. Prints, per case,
# the outcome of each (null, the value back, or the error) and the List's texts.
DROPPED_ITEMS = """
import ctypes, datetime as dt, decimal, json, sys, types, uuid
import kalvero
import _fixture_wrappers as fx
from services_support import round_trip
from test_collections import NET, INTEROP

outer, digits = [], []

class Emptying(dt.tzinfo):
    def utcoffset(self, when):
        outer.clear()
        return dt.timedelta(hours=1)

class ExponentEmpties(decimal.DecimalTuple):
    @property
    def exponent(self):
        outer.clear()
        return -2

class Digit(int):
    def __index__(self):
        digits.clear()
        return int(self)
    __int__ = __index__

def digits_in_a_list():
    digits[:] = [Digit(1), 2, 3]
    return decimal.DecimalTuple(0, digits, -2)

class BytesEmpty(uuid.UUID):
    @property
    def bytes_le(self):
        outer.clear()
        return b"short"

class EmptyingCheck(type):
    def __instancecheck__(cls, obj):
        outer.clear()
        return False

class BufferEmpties(bytes):
    def __buffer__(self, flags):
        outer.clear()
        return memoryview(b"lent")

CASES = {
    "datetime": lambda: dt.datetime(2020, 5, 17, 8, 30, tzinfo=Emptying()),
    "time": lambda: dt.time(8, 30, tzinfo=Emptying()),
    "decimal tuple": lambda: ExponentEmpties(0, (1, 2, 3), 0),
    "digits in a list": digits_in_a_list,
    "uuid": lambda: BytesEmpty(int=5),
    "instance test": lambda: dt.datetime(2020, 5, 17),
    "in a nested list": lambda: [dt.datetime(2020, 5, 17, 8, 30, tzinfo=Emptying()), 5],
}
if sys.version_info >= (3, 12):  # a buffer request by Python code
    CASES["buffer"] = lambda: BufferEmpties(b"own")

def outcome(read):
    outer[:] = [CASES[name]()]
    saved = sys.modules["uuid"]
    if name == "instance test":  # the kind's look-up by name runs Python code
        sys.modules["uuid"] = types.ModuleType("uuid")
        sys.modules["uuid"].UUID = EmptyingCheck("UUID", (), {})
    try:
        return repr(read())
    except Exception as error:
        return "{}: {}".format(type(error).__name__, error)
    finally:
        sys.modules["uuid"] = saved

results = {}
for name in CASES:
    handle = NET.standin_control_new_collection(b"List", [])
    lst = fx.wrap(handle, INTEROP._IListWrapper)
    appended = outcome(lambda: lst.append(outer))
    results[name] = [appended, NET.standin_control_collection_texts(handle), outcome(lambda: round_trip(outer))]
print(json.dumps(results))
"""


class ItemsDroppedWhileRead(unittest.TestCase):
    def test_an_item_is_read_as_it_was_when_the_read_began(self):
        # Freed memory is overwritten at once: an item read after it is freed shows as garbage.
        results = run_json(DROPPED_ITEMS, PYTHONMALLOC="debug")
        half_past_eight = dt.datetime(2020, 5, 17, 8, 30, tzinfo=dt.timezone(dt.timedelta(hours=1)))
        guid = "TypeError: can't build Guid from 'BytesEmpty'\n"
        # Per case: the error both reads end with, or None and the [kind, text, value] read back.
        expected = {
            "datetime": (None, [10, f"datetimeoffset:{TICKS_2020_05_17 + 85 * HOUR // 10}:{HOUR}", half_past_eight]),
            "time": (None, [12, f"time:{85 * HOUR // 10}:{HOUR}", dt.timedelta(hours=8, minutes=30)]),
            "decimal tuple": (None, [9, "decimal:123:0:0:2:0", Decimal("1.23")]),
            "digits in a list": (None, [9, "decimal:123:0:0:2:0", Decimal("1.23")]),
            "uuid": ("RuntimeError: Proxy error(System.InvalidOperationException): " + guid, None),
            "instance test": ("RuntimeError: list item was released while it was read", None),
            "in a nested list": (None, [15, "list:2", [half_past_eight, 5]]),
            "buffer": (None, [4, "bytes:6c656e74", bytearray(b"lent")]),
        }
        for name, (appended, texts, tripped) in results.items():
            error, read_back = expected[name]
            with self.subTest(name):
                self.assertEqual(appended, error or "None")
                self.assertEqual(texts, [] if error else ["list:1"])
                self.assertEqual(tripped, error or repr([read_back]))


class ControlAnswers(unittest.TestCase):
    """The control functions that answer a Python object answer one, or null with an error pending:
    ctypes crashes on a null answer without one."""

    def test_no_values_trip_as_an_empty_list(self):
        self.assertEqual(round_trip([]), [])

    def test_a_stream_whose_file_cannot_be_read(self):
        net = control()
        net.standin_control_new_file_stream.restype = ctypes.c_size_t
        net.standin_control_new_file_stream.argtypes = [ctypes.c_char_p] + [ctypes.c_int32] * 4
        net.standin_control_stream_bytes.restype = ctypes.py_object
        net.standin_control_stream_bytes.argtypes = [ctypes.c_size_t]
        with tempfile.TemporaryDirectory() as folder:
            # A folder opens, but reading it fails.
            stream = net.standin_control_new_file_stream(folder.encode(), 0, 1, 0, 1)
            try:
                with self.assertRaises(RuntimeError) as raised:
                    net.standin_control_stream_bytes(stream)
            finally:
                net.standin_control_free_object(stream)
        self.assertEqual(str(raised.exception),
                         "Proxy error(System.IO.IOException): The stream could not be read or written.")

    def test_failures_raise_without_the_exception_callback(self):
        # The .NET side cannot raise at all: the control functions raise the interpreter's own error.
        got = run_json(f"""
import ctypes, json
import kalvero
standin = ctypes.PyDLL({INTEROP_ASSEMBLY!r})
deep = []
for _ in range(70):
    deep = [deep]
calls = {{
    "round_trip": (ctypes.py_object, [deep]),
    "wrap": (ctypes.c_size_t, 2 ** 40),
    "collection_texts": (ctypes.c_size_t, 2 ** 40),
    "stream_bytes": (ctypes.c_size_t, 2 ** 40),
}}
raised = {{}}
for name, (argument_type, argument) in calls.items():
    function = standin["standin_control_" + name]
    function.restype, function.argtypes = ctypes.py_object, [argument_type]
    try:
        function(argument)
    except Exception as error:
        raised[name] = [type(error).__name__, str(error)]
print(json.dumps(raised))
""", KALVERO_STANDIN_RETURN="Kalvero.Tamrix.Interop.ExchangeHost::SetExceptionCallback")
        self.assertEqual(got, {name: ["RuntimeError", f"standin_control_{name} failed with no error pending"]
                               for name in ("round_trip", "wrap", "collection_texts", "stream_bytes")})


if __name__ == "__main__":
    unittest.main()
