"""Every entry of the service tables, groups 0 to 7, called as the stand-in .NET side calls it:
through the table that start-up registered, with its answers, the references it takes or gives,
and the one exception a failure leaves."""

import ctypes
import datetime as dt
import gc
import os
import sys
import unittest
import uuid
from decimal import Decimal

import kalvero
from services_support import (BufferSpan, Borrowed, Consumed, Double, NetDateTime, NetDecimal, StringView,
                              Variant, give_back, live_objects, new_object, object_state, service, signed, take)
from support import LogWatch, run_json

B = Borrowed
TICKS_2000 = (dt.date(2000, 1, 1) - dt.date(1, 1, 1)).days * 864000000000
API_CLASSES = [
    "ConverterOptions", "HandoutViewOptions", "HtmlConverterOptions", "ImageConverterOptions",
    "NotesCommentsViewOptions", "PdfConverterOptions", "PresentationConverter", "PresentationMerger",
    "PresentationTextExtractor", "PresentationToHtmlConverter", "PresentationToJpegConverter",
    "PresentationToPdfConverter", "PresentationToPngConverter", "PresentationToSvgConverter",
    "PresentationToTiffConverter", "SlideText", "SlidesViewOptions", "SvgConverterOptions", "TiffConverterOptions",
]


def ok(name, *args):
    answer, error = service(name, *args)
    if error is not None:
        raise AssertionError(f"{name} failed: {error!r}")
    return answer


class Sequence:
    """A sequence of its own: __len__ and __getitem__ may lie or raise."""

    def __init__(self, items, length=None, fail_at=None):
        self.items, self.length, self.fail_at = items, length, fail_at

    def __len__(self):
        if self.length == "raise":
            raise ArithmeticError("no length")
        return len(self.items) if self.length is None else self.length

    def __getitem__(self, index):
        if index == self.fail_at:
            raise KeyError("broken item")
        return self.items[index]


class Unequal:
    def __eq__(self, other):
        raise LookupError("no equality")


class IndexAnswers(list):
    """A list whose index() finds anything, answering what it was made with."""

    def __init__(self, answer):
        super().__init__()
        self.answer = answer

    def index(self, item, *bounds):
        return self.answer


class ToNetValues(unittest.TestCase):
    def test_read_integer_widths(self):
        cases = [(2147483647, 1, 2147483647), (-2147483648, 1, -2147483648), (2147483648, 2, 2147483648),
                 (-1, 1, -1), (2 ** 63, 3, 2 ** 63), (2 ** 64 - 1, 3, 2 ** 64 - 1)]
        for value, code, word in cases:
            with self.subTest(value=value):
                out = ctypes.c_uint64(0)
                self.assertEqual(ok("read_integer", B(value), out), code)
                self.assertEqual(out.value, word & (2 ** 64 - 1))  # sign-extended, or the unsigned pattern
        for value, name in [(2 ** 64, "int"), (-2 ** 63 - 1, "int"), (1.5, "float"), ("1", "str")]:
            with self.subTest(value=value):
                out = ctypes.c_uint64(7)
                answer, error = service("read_integer", B(value), out)
                self.assertEqual((answer, out.value), (0, 7))
                self.assertIsInstance(error, TypeError)
                self.assertEqual(str(error), f"can't build integer value from '{name}'")

    def test_scalar_readers(self):
        view = StringView(-1, 0, None)
        self.assertEqual(ok("read_string_view", B("h€"), view), 1)
        self.assertEqual((view.length, view.char_width), (2, 2))
        self.assertEqual((ok("read_truth", B(True)), ok("read_truth", B(False))), (1, 0))
        real = ctypes.c_double(0)
        self.assertEqual(ok("read_double", B(7), real), 1)
        self.assertEqual(real.value, 7.0)
        answer, error = service("read_double", B("x"), real)
        self.assertEqual(answer, 0)
        self.assertIsInstance(error, TypeError)

    def test_temporal_and_decimal_readers(self):
        record = NetDateTime(0, 99)
        self.assertEqual(ok("read_datetime", B(dt.datetime(2000, 1, 1)), record), 1)
        self.assertEqual((record.ticks, record.offset_ticks), (TICKS_2000, 99))  # the offset left as it was
        self.assertEqual(ok("read_datetime", B(dt.datetime(2000, 1, 1, tzinfo=dt.timezone.utc)), record), 2)
        self.assertEqual(record.offset_ticks, 0)
        ticks = ctypes.c_uint64(0)
        self.assertEqual(ok("read_date", B(dt.date(2000, 1, 1)), ticks), 1)
        self.assertEqual(ticks.value, TICKS_2000)
        self.assertEqual(ok("read_time", B(dt.time(0, 0, 1)), record), 1)
        self.assertEqual(record.ticks, 10000000)
        span = ctypes.c_int64(0)
        self.assertEqual(ok("read_timespan", B(dt.timedelta(days=-1)), span), 1)
        self.assertEqual(span.value, -864000000000)
        number = NetDecimal()
        self.assertEqual(ok("read_decimal_tuple", B(Decimal("-0.01").as_tuple()), number), 1)
        self.assertEqual((number.lo, number.mid, number.hi, number.flags), (1, 0, 0, (2 << 16) | (1 << 31)))
        # read_decimal takes only Decimal and DecimalTuple; read_decimal_tuple any such triple.
        answer, error = service("read_decimal", B((0, (1,), 0)), number)
        self.assertEqual((answer, str(error)), (0, "can't build Decimal from 'tuple'"))

    def test_read_uuid_leaves_the_bytes_on_failure(self):
        class Broken(uuid.UUID):
            @property
            def bytes_le(self):
                raise ValueError("no bytes")

        guid = uuid.uuid4()
        out = (ctypes.c_uint8 * 16)(*range(16))
        self.assertEqual(service("read_uuid", B(guid), out), (0, None))
        self.assertEqual(bytes(out), guid.bytes_le)
        out = (ctypes.c_uint8 * 16)(*range(16))
        _, error = service("read_uuid", B(Broken(int=5)), out)
        self.assertEqual((type(error), bytes(out)), (ValueError, bytes(range(16))))


class FromNetValues(unittest.TestCase):
    def test_scalar_makers(self):
        cases = [("make_bool", 256, False), ("make_bool", 1, True), ("make_bool", 0x1FF, True),
                 ("make_int32", -5, -5), ("make_uint32", 2 ** 32 - 1, 2 ** 32 - 1), ("make_int64", -2 ** 63, -2 ** 63),
                 ("make_uint64", 2 ** 64 - 1, 2 ** 64 - 1), ("make_double", Double(0.5), 0.5),
                 ("make_char", 0x00E9, "\u00e9"), ("make_char", 0x10041, "A")]
        for name, argument, expected in cases:
            with self.subTest(name=name, argument=argument):
                made = take(ok(name, argument))
                self.assertEqual(made, expected)
                self.assertIs(type(made), type(expected))

    def test_temporal_makers(self):
        utc_kind = 1 << 62
        cases = [
            ("make_timedelta", (-1,), dt.timedelta(0)),
            ("make_timedelta", (-10,), dt.timedelta(microseconds=-1)),
            ("make_datetime", (NetDateTime(3155378975999999999, 0),), dt.datetime(9999, 12, 31, 23, 59, 59, 999999)),
            ("make_datetime", (NetDateTime(TICKS_2000 | utc_kind, 0),), dt.datetime(2000, 1, 1, tzinfo=dt.timezone.utc)),
            # A local DateTime comes with the offset .NET filled.
            ("make_datetime", (NetDateTime(TICKS_2000 | (2 << 62), 36000000000),),
             dt.datetime(2000, 1, 1, tzinfo=dt.timezone(dt.timedelta(hours=1)))),
            ("make_datetime_with_offset", (NetDateTime(TICKS_2000 | utc_kind, -36000000000),),
             dt.datetime(2000, 1, 1, tzinfo=dt.timezone(dt.timedelta(hours=-1)))),
            ("make_timezone", (None, -1, 0), dt.timezone.utc),
        ]
        for name, args, expected in cases:
            with self.subTest(name=name, args=args):
                made = take(ok(name, *args))
                self.assertEqual(made, expected)
                self.assertEqual(getattr(made, "tzinfo", None), getattr(expected, "tzinfo", None))
        self.assertIs(take(ok("make_datetime", NetDateTime(TICKS_2000, 0))).tzinfo, None)
        name = (ctypes.c_uint16 * 3)(*map(ord, "CET"))
        zone = take(ok("make_timezone", name, 3, 36000000000))
        self.assertEqual((zone.utcoffset(None), zone.tzname(None)), (dt.timedelta(hours=1), "CET"))
        answer, error = service("make_timezone", None, -1, 864000000000)
        self.assertEqual(answer, 0)
        self.assertIsInstance(error, ValueError)

    def test_decimal_and_uuid_makers(self):
        record = NetDecimal(1, 0, 0, (2 << 16) | (1 << 31))
        made = take(ok("make_decimal_entry", record))
        self.assertEqual(str(made), "-0.01")
        self.assertEqual(str(take(ok("make_decimal_entry", NetDecimal()))), "0")
        guid = uuid.uuid4()
        self.assertEqual(take(ok("make_uuid", ctypes.create_string_buffer(guid.bytes_le, 16))), guid)

    def test_wrap_by_type_id_uses_the_registered_names(self):
        log = LogWatch()
        for index, name in enumerate(API_CLASSES):
            with self.subTest(name=name):
                handle = new_object(f"Kalvero.{name}".encode(), 5100 + index)
                wrapper = take(ok("make_wrapper_by_type_id", handle, 5100 + index))
                self.assertIs(type(wrapper), getattr(kalvero, name))
                del wrapper
                self.assertEqual(object_state(handle), -1)
        # Found types are remembered by type id: one question each.
        handle = new_object(b"Kalvero.SlideText", 5115)
        take(ok("make_wrapper_by_type_id", handle, 5115))
        self.assertEqual(len(log.events("interop", "GetTypeName")), len(API_CLASSES))

    def test_unregistered_types(self):
        for type_name in (b"kalvero.SlideText", b"Kalvero.SlideText2", b"System.Object"):
            with self.subTest(type_name=type_name):
                log = LogWatch()
                handle = new_object(type_name, 6000)
                answer, error = service("make_wrapper_by_type_id", handle, 6000)
                self.assertEqual((answer, type(error), str(error)), (0, TypeError, "unknown wrapper type"))
                self.assertEqual(object_state(handle), -1)  # released
                handle = new_object(type_name, 6000)
                out = ctypes.c_void_p(12345)
                self.assertEqual(service("try_make_wrapper_by_type_id", handle, 6000, out), (0, None))
                self.assertEqual((out.value, object_state(handle)), (12345, -1))
                # Misses are asked again every time.
                self.assertEqual(len(log.events("interop", "GetTypeName")), 2)

    def test_try_make_wrapper_by_type_id(self):
        handle = new_object(b"Kalvero.PdfConverterOptions", 5005)
        out = ctypes.c_void_p(0)
        self.assertEqual(ok("try_make_wrapper_by_type_id", handle, 5005, out), 1)
        self.assertIs(type(take(out.value)), kalvero.PdfConverterOptions)
        self.assertEqual(object_state(handle), -1)


class Buffers(unittest.TestCase):
    def buffer(self):
        size = ok("buffer_struct_size")
        self.assertEqual(size, ctypes.sizeof(ctypes.c_void_p) * 10)  # CPython's Py_buffer here
        record = (ctypes.c_uint8 * size)(*([0xAA] * size))
        ok("init_buffer", record)
        self.assertEqual(bytes(record), bytes(size))
        return record

    def test_a_buffer_is_lent_and_released(self):
        data = bytearray(b"hello")
        record, span = self.buffer(), BufferSpan()
        self.assertEqual(ok("get_buffer", B(data), record, span), 1)
        self.assertEqual((span.held, ctypes.string_at(span.data, span.length)), (1, b"hello"))
        with self.assertRaises(BufferError):
            data.append(1)  # exported
        ok("release_buffer", record)
        data.append(1)

    def test_refused_buffers(self):
        for value, held, message in [(memoryview(b"abcd")[::2], 1, "buffer is not contiguous"),
                                     (5, 0, "can't get internal buffer")]:
            with self.subTest(value=value):
                record, span = self.buffer(), BufferSpan()
                answer, error = service("get_buffer", B(value), record, span)
                self.assertEqual((answer, span.held, type(error), str(error)), (0, held, BufferError, message))
                if span.held:
                    ok("release_buffer", record)


class Iterators(unittest.TestCase):
    def test_items_then_the_end(self):
        iterator = iter([1, "a"])
        kinds = []
        while True:
            item, variant = ctypes.c_void_p(0), Variant()
            answer = ok("iterator_next", B(iterator), item, variant)
            if answer == 1:
                break
            self.assertEqual((answer, variant.value), (0, item.value))
            kinds.append((variant.kind, take(item.value)))
        self.assertEqual(kinds, [(6, 1), (3, "a")])

    def test_failures(self):
        def raising():
            yield 1
            raise KeyError("mid-way")

        iterator = raising()
        ok("iterator_next", B(iterator), ctypes.c_void_p(), Variant()) and None
        cases = [(iterator, KeyError), (iter([object()]), TypeError), ([1], TypeError)]
        for value, error in cases:
            with self.subTest(value=value):
                item = ctypes.c_void_p(0)
                answer, raised = service("iterator_next", B(value), item, Variant())
                self.assertEqual((answer, type(raised), item.value), (2, error, None))


class Lists(unittest.TestCase):
    def test_lengths(self):
        cases = [("list_length32", [1, 2], 2), ("list_length64", [], 0), ("sequence_length32", (1,), 1),
                 ("sequence_length64", "abc", 3), ("object_length", {1: 2}, 1), ("sequence_length32", Sequence([1, 2]), 2)]
        for name, value, length in cases:
            with self.subTest(name=name, value=value):
                self.assertEqual(ok(name, B(value)), length)
        for name, value, error in [("list_length32", (1,), SystemError), ("sequence_length32", Sequence([], "raise"),
                                   ArithmeticError), ("object_length", 5, TypeError), ("sequence_length64", {}, TypeError)]:
            with self.subTest(name=name, value=value):
                answer, raised = service(name, B(value))
                self.assertEqual((signed(answer, 64), type(raised)), (-1, error))

    def test_pop_discard_and_clear(self):
        items = [1, 2, 3]
        self.assertEqual(ok("list_pop_discard", B(items), -1), 0)
        self.assertEqual(items, [1, 2])
        answer, error = service("list_pop_discard", B(items), 5)
        self.assertEqual((signed(answer), type(error)), (-2, IndexError))
        self.assertEqual(ok("list_clear", B(items)), 0)
        self.assertEqual(items, [])

    def test_get_iterator(self):
        class ListIterating:
            def __iter__(self):
                return [1]

        self.assertEqual(list(take(ok("get_iterator", B([1, 2])))), [1, 2])
        self.assertEqual(list(take(ok("get_iterator", B(Sequence([3]))))), [3])
        for value, message in [(ListIterating(), "No iterator in 'ListIterating'"), (5, "'int' object is not iterable")]:
            with self.subTest(value=value):
                answer, error = service("get_iterator", B(value))
                self.assertEqual((answer, type(error), str(error)), (0, TypeError, message))

    def test_a_new_list_filled_slot_by_slot(self):
        out = ctypes.c_void_p(0)
        self.assertNotEqual(ok("new_list32", 0, out), None)
        self.assertEqual(take(out.value), [])
        items = ok("new_list64", 2, out)
        for index, value in enumerate(["a", 7]):
            ctypes.pythonapi.Py_IncRef(ctypes.py_object(value))
            self.assertEqual(ok("store_item", items, index, id(value)), items)
        self.assertEqual(take(out.value), ["a", 7])
        for name in ("new_list32", "new_list64"):
            with self.subTest(name=name):
                out = ctypes.c_void_p(1)
                answer, error = service(name, -1, out)
                self.assertEqual((answer, out.value), (0, None))
                self.assertIsInstance(error, SystemError)

    def test_read_char(self):
        for text, units in [("hé", [0x68, 0xE9]), ("", []), ("😀", [0xD83D, 0xDE00])]:
            with self.subTest(text=text):
                holder, count, data = ctypes.c_void_p(0), ctypes.c_int32(-1), ctypes.c_void_p(0)
                self.assertEqual(ok("read_char", B(text), holder, count, data), 1)
                self.assertEqual(list((ctypes.c_uint16 * count.value).from_address(data.value)), units)
                give_back(holder.value)
        answer, error = service("read_char", B(5), ctypes.c_void_p(), ctypes.c_int32(), ctypes.c_void_p())
        self.assertEqual((answer, str(error)), (0, "can't build Char from 'int'"))


class ListItems(unittest.TestCase):
    def test_get_item_is_borrowed(self):
        value = "".join(["it", "em"])
        items = [value]
        before = sys.getrefcount(value)
        variant = Variant()
        self.assertEqual(ok("list_get_item", B(items), 0, variant), 0)
        self.assertEqual((variant.kind, variant.value, sys.getrefcount(value)), (3, id(value), before))
        for index, status, error in [(1, -2, IndexError), (-1, -2, IndexError)]:
            answer, raised = service("list_get_item", B(items), index, variant)
            self.assertEqual((signed(answer), type(raised)), (status, error))
        answer, raised = service("list_get_item", B([object()]), 0, variant)
        self.assertEqual((signed(answer), str(raised)), (-1, "unknown variant type"))

    def test_consumed_items(self):
        """Each entry takes over the item: its count comes back to where it was, success or not."""
        item = "".join(["con", "sumed"])  # counted on every interpreter
        cases = [
            ("list_set_item", lambda: [0], (0, Consumed(item)), 0, None),
            ("list_set_item", lambda: [0], (3, Consumed(item)), -2, IndexError),
            ("list_append", lambda: [0], (Consumed(item),), 2, None),
            ("list_append", lambda: (0,), (Consumed(item),), -1, SystemError),
            ("list_insert", lambda: [0], (-100, Consumed(item)), 0, None),
            ("list_remove", lambda: [item], (Consumed(item),), 0, None),
            ("list_remove", lambda: [0], (Consumed(item),), -1, ValueError),
            ("list_contains", lambda: [0, item], (Consumed(item),), 1, None),
            ("list_contains", lambda: [0], (Consumed(item),), 0, None),
            ("list_contains", lambda: [Unequal()], (Consumed(item),), -1, LookupError),
            ("list_contains", lambda: IndexAnswers("x"), (Consumed(item),), 1, None),
            ("list_contains", lambda: IndexAnswers(2 ** 40), (Consumed(item),), 1, None),
            ("list_index", lambda: IndexAnswers(2 ** 40), (Consumed(item),), -2, OverflowError),
            ("list_index", lambda: [0, item], (Consumed(item),), 1, None),
            ("list_index", lambda: [0], (Consumed(item),), -1, None),
            ("list_index", lambda: [Unequal()], (Consumed(item),), -2, LookupError),
            ("sequence_contains", lambda: (0, item), (Consumed(item),), 1, None),
            ("sequence_contains", lambda: Sequence([0]), (Consumed(item),), 0, None),
            ("sequence_contains", lambda: (Unequal(),), (Consumed(item),), -1, LookupError),
            ("sequence_contains", lambda: Sequence([0], "raise"), (Consumed(item),), -1, ArithmeticError),
            ("sequence_index", lambda: Sequence([0, 0, item]), (Consumed(item),), 2, None),
            ("sequence_index", lambda: (0,), (Consumed(item),), -1, None),
            ("sequence_index", lambda: (Unequal(),), (Consumed(item),), -2, LookupError),
            ("sequence_index", lambda: Sequence([0], fail_at=0), (Consumed(item),), -2, KeyError),
        ]
        for name, make, args, expected, error in cases:
            with self.subTest(name=name, expected=expected, error=error):
                before = sys.getrefcount(item)
                container = make()
                answer, raised = service(name, B(container), *args)
                outcome = (signed(answer), type(raised) if raised else None)
                del container, raised  # a traceback keeps the frames that saw the item
                self.assertEqual(outcome, (expected, error))
                self.assertEqual(sys.getrefcount(item), before)

    def test_insert_clamps_and_set_item_stores(self):
        items = [1, 2]
        ok("list_insert", B(items), 100, Consumed("end"))
        ok("list_insert", B(items), -100, Consumed("start"))
        ok("list_set_item", B(items), 1, Consumed("one"))
        self.assertEqual(items, ["start", "one", 2, "end"])

    def test_wrap_as_the_fixed_interop_types(self):
        interop = kalvero._kalvero._tamrix._interop
        for name, expected in [("make_ilist_wrapper", interop._IListWrapper),
                               ("make_arraylist_wrapper", interop._ArrListWrapper),
                               ("make_array_wrapper", interop._ArrayWrapper)]:
            with self.subTest(name=name):
                handle = new_object(b"System.Collections.ArrayList", 7000)
                wrapper = take(ok(name, handle))
                self.assertIs(type(wrapper), expected)
                del wrapper
                self.assertEqual(object_state(handle), -1)


class Sequences(unittest.TestCase):
    def test_get_item_hands_over_a_new_reference(self):
        value = "".join(["it", "em"])  # not immortal
        for container in ((value,), Sequence([value])):
            with self.subTest(container=type(container).__name__):
                before = sys.getrefcount(value)
                variant = Variant()
                self.assertEqual(ok("sequence_get_item", B(container), -1 if isinstance(container, tuple) else 0,
                                    variant), 0)
                self.assertEqual((variant.kind, variant.value, sys.getrefcount(value)), (3, id(value), before + 1))
                give_back(variant.value)
                self.assertEqual(sys.getrefcount(value), before)

    def test_get_item_failures(self):
        cases = [((), 0, -2, IndexError), (Sequence([1], fail_at=0), 0, -1, KeyError),
                 ((object(),), 0, -1, TypeError), (5, 0, -1, TypeError)]
        for container, index, status, error in cases:
            with self.subTest(container=container):
                answer, raised = service("sequence_get_item", B(container), index, Variant())
                self.assertEqual((signed(answer), type(raised)), (status, error))

    def test_a_wrapper_item_stays_borrowed(self):
        options = kalvero.PdfConverterOptions()
        variant = Variant()
        before = sys.getrefcount(options)
        self.assertEqual(ok("sequence_get_item", B((options,)), 0, variant), 0)
        self.assertEqual((variant.kind, sys.getrefcount(options)), (1, before))

        class Fresh:
            def __len__(self):
                return 1

            def __getitem__(self, index):
                return kalvero.PdfConverterOptions()

        live = live_objects()
        answer, error = service("sequence_get_item", B(Fresh()), 0, variant)
        self.assertEqual((signed(answer), type(error)), (-1, TypeError))
        self.assertEqual(live_objects(), live)


class Flatness(unittest.TestCase):
    """Every service, on success and on failure, 10^5 times: the arguments' reference counts and the
    process's memory stay where they were."""

    @staticmethod
    def rss_kib():
        with open("/proc/self/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))

    def test_loops_keep_counts_and_memory_flat(self):
        # Objects of this test alone: a literal may be shared with code that holds it for a while.
        text, number = "".join(["ab", "c"]), int("12345678901")
        items, tup, seq = [1, "x"], (1, "x"), Sequence([1, "x"])
        moment = dt.datetime(2000, 1, 1, tzinfo=dt.timezone.utc)
        decimal_value, guid = Decimal("1.5"), uuid.uuid4()
        out64, record, number_out, view, span = ctypes.c_uint64(), NetDateTime(), NetDecimal(), StringView(), BufferSpan()
        guid_out, variant, holder = (ctypes.c_uint8 * 16)(), Variant(), ctypes.c_void_p()
        buffer = (ctypes.c_uint8 * ok("buffer_struct_size"))()

        def lend_buffer():
            service("get_buffer", B(items), buffer, span)  # fails: a list has no buffer
            service("get_buffer", B(b"data"), buffer, span)
            service("release_buffer", buffer)

        def walk():
            service("sequence_get_item", B(seq), 1, variant)
            give_back(variant.value)
            service("sequence_get_item", B(seq), 5, variant)

        calls = [
            lambda: service("read_string_view", B(text), view),
            lambda: service("read_integer", B(number), out64),
            lambda: service("read_integer", B(text), out64),
            lambda: service("read_decimal", B(decimal_value), number_out),
            lambda: service("read_decimal", B(text), number_out),
            lambda: service("read_datetime", B(moment), record),
            lambda: service("read_timespan", B(dt.timedelta.max), out64),
            lambda: service("read_uuid", B(guid), guid_out),
            lambda: take(service("make_decimal_entry", number_out)[0]),
            lambda: take(service("make_datetime_with_offset", record)[0]),
            lambda: take(service("make_uuid", guid_out)[0]),
            lambda: service("make_timezone", None, -1, 864000000000),
            lambda: take(service("make_timedelta", -10)[0]),
            lend_buffer,
            lambda: service("iterator_next", B(items), holder, variant),
            lambda: take(service("get_iterator", B(items))[0]),
            lambda: service("list_get_item", B(items), 1, variant),
            lambda: service("list_get_item", B(items), 9, variant),
            lambda: service("list_contains", B(items), Consumed(text)),
            lambda: service("list_index", B(items), Consumed(text)),
            lambda: service("sequence_index", B(tup), Consumed(text)),
            walk,
            lambda: (service("read_char", B(text), holder, out64, out64), give_back(holder.value)),
            lambda: service("make_wrapper_by_type_id", new_object(b"System.Object", 6100), 6100),
        ]
        watched = [text, number, items, tup, seq, moment, decimal_value, guid]
        for call in calls:
            call()
        gc.collect()
        counts, live, rss = [sys.getrefcount(o) for o in watched], live_objects(), self.rss_kib()
        for _ in range(100000 // len(calls) + 1):
            for call in calls:
                call()
        gc.collect()
        self.assertEqual([sys.getrefcount(o) for o in watched], counts)
        self.assertEqual(live_objects(), live)
        # AddressSanitizer keeps freed memory in quarantine: there only the counts can tell.
        if "libasan" not in os.environ.get("LD_PRELOAD", ""):
            self.assertLess(self.rss_kib() - rss, 8 * 1024)



# Containers that .NET holds only by a borrowed reference while their own Python code takes them
# out of the list that holds them: each is passed by its address alone, `outer` its only owner.
DROPPED_CONTAINERS = """
import ctypes, json, sys
import kalvero
from services_support import BufferSpan, Consumed, Variant, give_back, service, signed

outer = []

class EmptyingEqual:
    def __eq__(self, other):
        outer.clear()
        return False

class EmptyingIter:
    def __iter__(self):
        outer.clear()
        return [1]

class EmptyingFloat:
    def __float__(self):
        outer.clear()
        return "1.5"

class EmptyingLength:  # a negative index is adjusted by the length
    def __len__(self):
        outer.clear()
        return 1
    def __getitem__(self, index):
        return "item {}".format(index)

class EmptyingBuffer(bytes):
    def __buffer__(self, flags):
        outer.clear()
        return memoryview(b"lent")

def the_item(variant):
    item = ctypes.cast(variant.value, ctypes.py_object).value
    give_back(variant.value)
    return item

def the_buffer(record, span):
    lent = ctypes.string_at(span.data, span.length).decode()
    service("release_buffer", record)
    return lent

CASES = [
    ("sequence_contains", lambda: (EmptyingEqual(), "x"), lambda: (Consumed("x"),), None),
    ("sequence_index", lambda: (EmptyingEqual(), "x"), lambda: (Consumed("x"),), None),
    ("get_iterator", EmptyingIter, tuple, None),
    ("read_double", EmptyingFloat, lambda: (ctypes.c_double(),), None),
    ("sequence_get_item", EmptyingLength, lambda: (-1, Variant()), lambda index, variant: the_item(variant)),
]
if sys.version_info >= (3, 12):  # a buffer request by Python code
    CASES.append(("get_buffer", lambda: EmptyingBuffer(b"own"),
                  lambda: ((ctypes.c_uint8 * service("buffer_struct_size")[0])(), BufferSpan()), the_buffer))
results = []
for name, container, rest, after in CASES:
    outer[:] = [container()]
    args = rest()
    answer, error = service(name, id(outer[0]), *args)
    results.append([name, signed(answer), None if error is None else "{}: {}".format(type(error).__name__, error),
                    after(*args) if after else None])
print(json.dumps(results))
"""


class ContainersDroppedDuringTheCall(unittest.TestCase):
    def test_a_container_lives_until_its_service_is_done(self):
        # Freed memory is overwritten at once: a container used after it is freed shows as garbage.
        expected = [
            ["sequence_contains", 1, None, None],
            ["sequence_index", 1, None, None],
            ["get_iterator", 0, "TypeError: No iterator in 'EmptyingIter'", None],
            ["read_double", 0, "TypeError: EmptyingFloat.__float__ returned non-float (type str)", None],
            ["sequence_get_item", 0, None, "item 0"],
        ]
        if sys.version_info >= (3, 12):
            expected.append(["get_buffer", 1, None, "lent"])
        self.assertEqual(run_json(DROPPED_CONTAINERS, PYTHONMALLOC="debug"), expected)


if __name__ == "__main__":
    unittest.main()
