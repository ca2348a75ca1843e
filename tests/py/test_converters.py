"""The argument converters, the string views lent to .NET, the shared argument checks, the
contiguous-buffer request and the decoding of UTF-16 text from .NET."""

import ctypes
import enum
import mmap
import sys
import unittest

import _fixture_converters as fixture

# CPython's own overflow texts, as a build with a 32-bit C long and Py_ssize_t gives them.
LONG = (OverflowError, "Python int too large to convert to C long")
UNSIGNED_LONG = (OverflowError, "Python int too large to convert to C unsigned long")
NEGATIVE_UNSIGNED = (OverflowError, "can't convert negative value to unsigned int")
LONG_LONG = (OverflowError, "int too big to convert")
NEGATIVE_UNSIGNED_LONG_LONG = (OverflowError, "can't convert negative int to unsigned")


def index_overflow(type_name):
    return (OverflowError, f"cannot fit '{type_name}' into an index-sized integer")


def integer_expected(type_name):
    return (TypeError, f"integer argument expected, got '{type_name}'")


class Small(int):
    """A plain int subclass: an integer to every converter."""


class Colour(enum.IntEnum):
    RED = 1


class Flags(enum.IntFlag):
    A = 1


class Indexable:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def outcome(kind, value):
    try:
        return fixture.convert(kind, value)
    except Exception as error:
        return (type(error), str(error))


class Converters(unittest.TestCase):
    CASES = {
        "bool": [(True, 1), (False, 0),
                 (1, (TypeError, "can't build bool from 'int'")), (0, (TypeError, "can't build bool from 'int'")),
                 (None, (TypeError, "can't build bool from 'NoneType'"))],
        "int32": [(2**31 - 1, 2**31 - 1), (-2**31, -2**31), (Small(7), 7),
                  (2**31, LONG), (-2**31 - 1, LONG), (2**64, LONG),
                  (True, integer_expected("bool")), (1.0, integer_expected("float")), ("3", integer_expected("str")),
                  (Colour.RED, integer_expected("Colour")), (Flags.A, integer_expected("Flags"))],
        "int64": [(2**63 - 1, 2**63 - 1), (-2**63, -2**63), (Small(-5), -5),
                  (2**63, LONG_LONG), (-2**63 - 1, LONG_LONG), (None, integer_expected("NoneType"))],
        "uint32": [(0, 0), (2**32 - 1, 2**32 - 1),
                   (2**32, UNSIGNED_LONG), (2**64, UNSIGNED_LONG), (-1, NEGATIVE_UNSIGNED),
                   (Colour.RED, integer_expected("Colour"))],
        "byte": [(0, 0), (255, 255),
                 (256, (OverflowError, "value '256' is out of the UINT8 range")),
                 (2**32 - 1, (OverflowError, "value '4294967295' is out of the UINT8 range")),
                 (2**32, UNSIGNED_LONG), (-1, NEGATIVE_UNSIGNED), (False, integer_expected("bool"))],
        "single": [(0.1, 0.10000000149011612), (1e300, float("inf")), (-1e300, float("-inf")),
                   (3, 3.0), (2**24 + 1, 16777216.0), (Small(2), 2.0), (-2**63, -9.223372036854776e18),
                   (2**64 - 1, 1.8446744073709552e19), (2**64, LONG_LONG), (-2**63 - 1, NEGATIVE_UNSIGNED_LONG_LONG),
                   (True, (TypeError, "numeric argument expected, got 'bool'")),
                   ("1", (TypeError, "numeric argument expected, got 'str'")),
                   (Colour.RED, (TypeError, "numeric argument expected, got 'Colour'"))],
        "index": [(2**31 - 1, 2**31 - 1), (-2**31, -2**31), (True, 1), (Indexable(5), 5),
                  (2**31, index_overflow("int")), (-2**31 - 1, index_overflow("int")), (2**63, index_overflow("int")),
                  (Indexable(2**40), index_overflow("Indexable")),
                  (None, (TypeError, "argument should be integer or None, not 'NoneType'")),
                  (1.5, (TypeError, "argument should be integer or None, not 'float'"))],
    }

    def test_values_at_and_beyond_their_limits(self):
        for kind, cases in self.CASES.items():
            for value, expected in cases:
                with self.subTest(kind=kind, value=value):
                    self.assertEqual(outcome(kind, value), expected)

    def test_as_format_entries(self):
        self.assertEqual(fixture.parse_int32_uint32(-5, 2**32 - 1), (-5, 2**32 - 1))
        with self.assertRaisesRegex(OverflowError, "^Python int too large to convert to C unsigned long$"):
            fixture.parse_int32_uint32(0, 2**32)

    def test_int_subclass_needs_the_enum_metaclass(self):
        saved = sys.modules["enum"]
        sys.modules["enum"] = None
        try:
            exact = outcome("int32", 3)
            subclass = outcome("int32", Small(3))
        finally:
            sys.modules["enum"] = saved
        self.assertEqual(exact, 3)
        self.assertEqual(subclass, (ImportError, "Unable to import the specified module enum. The module not found "
                                                 "or errors occurred while initializing it."))


class StringViews(unittest.TestCase):
    def test_width_length_and_storage(self):
        cases = [("", 1, "latin-1"), ("é", 1, "latin-1"), ("€", 2, "utf-16-le"), ("😀", 4, "utf-32-le"),
                 ("a€😀", 4, "utf-32-le"), ("x" * 3 + "€", 2, "utf-16-le")]
        for text, width, encoding in cases:
            with self.subTest(text=text):
                length, got_width, data = fixture.string_view(text)
                self.assertEqual((length, got_width), (len(text), width))
                # The str's own storage, inside the object: nothing was copied.
                self.assertLess(id(text), data)
                self.assertLessEqual(data + length * width, id(text) + sys.getsizeof(text))
                self.assertEqual(ctypes.string_at(data, length * width), text.encode(encoding))

    def test_subclass_none_and_refusal(self):
        class Name(str):
            pass

        # A subclass keeps its characters apart from the object.
        text = Name("ü€")
        length, width, data = fixture.string_view(text)
        self.assertEqual((length, width), (2, 2))
        self.assertEqual(ctypes.string_at(data, 4), "ü€".encode("utf-16-le"))

        self.assertEqual(fixture.string_view(None), (-1, 0, 0))
        with self.assertRaisesRegex(TypeError, "^can't build String from 'bytes'$"):
            fixture.string_view(b"abc")


class ArgumentChecks(unittest.TestCase):
    def test_check_arg_count(self):
        cases = [
            (0, "pop", 0, 1, None), (1, "pop", 0, 1, None),
            (2, "read", 0, 1, "read() takes at most 1 argument (2 given)"),
            (0, "insert", 2, 2, "insert() takes exactly 2 arguments (0 given)"),
            (3, "insert", 2, 2, "insert() takes exactly 2 arguments (3 given)"),
            (0, None, 1, 3, "function takes at least 1 argument (0 given)"),
            (5, None, 1, 3, "function takes at most 3 arguments (5 given)"),
            (1, "n" * 200, 0, 0, "n" * 150 + "() takes exactly 0 arguments (1 given)"),
        ]
        for given, name, minimum, maximum, message in cases:
            with self.subTest(given=given, name=name, minimum=minimum, maximum=maximum):
                if message is None:
                    self.assertIsNone(fixture.check_arg_count(given, name, minimum, maximum))
                else:
                    with self.assertRaises(TypeError) as caught:
                        fixture.check_arg_count(given, name, minimum, maximum)
                    self.assertEqual(str(caught.exception), message)

    def test_parse_optional_index(self):
        self.assertEqual(fixture.parse_optional_index((None,), 9), 9)
        self.assertEqual(fixture.parse_optional_index((4, "ignored"), 9), 4)
        self.assertEqual(fixture.parse_optional_index((Indexable(-3),), 9), -3)
        with self.assertRaisesRegex(OverflowError, "^cannot fit 'int' into an index-sized integer$"):
            fixture.parse_optional_index((2**31,), 0)
        with self.assertRaisesRegex(TypeError, "^argument should be integer or None, not 'str'$"):
            fixture.parse_optional_index(("1",), 0)

    def test_is_iterable_or_sequence(self):
        class ItemsOnly:
            def __getitem__(self, index):
                raise IndexError

        for value, expected in [([1], True), ((), True), ("ab", True), (b"", True), ({}, True), (iter([]), True),
                                (ItemsOnly(), True), (3, False), (None, False), (object(), False)]:
            with self.subTest(value=value):
                self.assertIs(fixture.is_iterable_or_sequence(value), expected)


class Buffers(unittest.TestCase):
    def test_contiguous_buffers(self):
        for value in [b"abc", bytearray(b"xy"), b"", memoryview(b"abcdef")[1:4]]:
            with self.subTest(value=value):
                held, length, data, error = fixture.buffer_span(value)
                self.assertIsNone(error)
                self.assertEqual((held, length), (1, len(bytes(value))))
                self.assertEqual(ctypes.string_at(data, length), bytes(value))

    def test_refusals(self):
        huge = mmap.mmap(-1, 2**31)  # untouched anonymous pages: costs no memory
        self.addCleanup(huge.close)
        cases = [
            # (value, held, message); a refused span keeps its length and data unwritten
            (memoryview(b"abcdef")[::2], 1, "buffer is not contiguous"),
            (huge, 1, "buffer of 2147483648 bytes is too large for .NET"),
            (3, 0, "can't get internal buffer"),
            ("text", 0, "can't get internal buffer"),
        ]
        for value, held, message in cases:
            with self.subTest(value=type(value)):
                got_held, length, data, error = fixture.buffer_span(value)
                self.assertEqual((got_held, length, data), (held, -1, 0))
                self.assertIs(type(error), BufferError)
                self.assertEqual(str(error), message)
                # The request's own error is replaced, not chained.
                self.assertIsNone(error.__context__)


class DecodeUtf16(unittest.TestCase):
    def test_decoding(self):
        cases = [
            ([], None, ""), (None, 0, ""), ([0x48, 0x69], None, "Hi"), ([0x41, 0x42, 0x43], 2, "AB"),
            ([0xFEFF, 0x41], None, "\ufeffA"),       # no byte-order mark is looked for
            ([0xFFFE, 0x41], None, "\ufffeA"),       # nor a swapped one
            ([0xD83D, 0xDE00, 0x21], None, "😀!"),   # a surrogate pair is one character
            ([0xD800, 0x41], None, "\ud800A"),       # unpaired surrogates are kept
            ([0x41, 0xDC00], None, "A\udc00"), ([0x41, 0xD800], None, "A\ud800"),
        ]
        for units, count, text in cases:
            with self.subTest(units=units, count=count):
                self.assertEqual(fixture.decode_utf16(units, count), text)

    def test_bad_counts(self):
        with self.assertRaisesRegex(ValueError, "^negative count of UTF-16 code units: -1$"):
            fixture.decode_utf16([0x41], -1)
        with self.assertRaisesRegex(ValueError, "^no UTF-16 text given for 2 code units$"):
            fixture.decode_utf16(None, 2)


if __name__ == "__main__":
    unittest.main()
