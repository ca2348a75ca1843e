"""The collection wrappers against Python's list: one table of operations, run over a list and over
wrapped .NET collections holding the same values (as CPython's test_memoryio runs one body over
two implementations). Where the wrappers choose otherwise than list, the case says what they do."""

import ctypes
import datetime
import gc
import itertools
import os
import sys
import unittest
from decimal import Decimal
from unittest import mock

import kalvero  # noqa: F401  (starts the .NET side)
from kalvero import _kalvero

import _fixture_wrappers as fx
from support import LogWatch, control, run_json

INTEROP = _kalvero._tamrix._interop
VALUES = [3, "b", 1.5, None, 7, "a", 3]
OUT_OF_RANGE = (IndexError, "list index out of range")
FIXED = (ValueError, "elements removing not supported")
# .NET's Insert refuses an index beyond the count, which the wrappers pass on unchanged.
INSERT_REFUSED = (RuntimeError, "Proxy error(System.ArgumentOutOfRangeException): Index was out of range. Must be "
                                "non-negative and less than the size of the collection. (Parameter 'index')")
# A repeat count beyond the 32-bit size type, as that build's conversion refuses it.
REPEAT_OVERFLOW = (OverflowError, "cannot fit 'int' into an index-sized integer")
GROWTH = ("append", "insert", "extend", "remove", "pop", "clear")


def net():
    lib = control()
    lib.standin_control_new_collection.restype = ctypes.c_size_t
    lib.standin_control_new_collection.argtypes = [ctypes.c_char_p, ctypes.py_object]
    lib.standin_control_wrap.restype = ctypes.py_object
    lib.standin_control_wrap.argtypes = [ctypes.c_size_t]
    lib.standin_control_collection_texts.restype = ctypes.py_object
    lib.standin_control_collection_texts.argtypes = [ctypes.c_size_t]
    lib.standin_control_live_objects.restype = ctypes.c_uint32
    return lib


NET = net()


def wrapped(kind, values, type_):
    return fx.wrap(NET.standin_control_new_collection(kind.encode(), list(values)), type_)


def generator():
    yield "g"
    yield 9


class Changing:
    """A slice bound whose __index__ first changes the collection, which list then reads."""

    def __init__(self, change, value):
        self.change, self.value = change, value

    def __index__(self):
        self.change()
        return self.value


# Operations: name -> function of the collection. Each returns what it returns; the collection's
# contents after it are compared too.
OPERATIONS = {
    "index positive": lambda c: c[1],
    "index negative": lambda c: c[-1],
    "index first negative": lambda c: c[-7],
    "index len": lambda c: c[7],
    "index -len-1": lambda c: c[-8],
    "index bool": lambda c: c[True],
    "index huge": lambda c: c[2 ** 40],
    "index str": lambda c: c["a"],
    "slice": lambda c: c[1:4],
    "slice negative step": lambda c: c[::-2],
    "slice out of range": lambda c: c[-100:100:3],
    "slice empty": lambda c: c[5:2],
    "slice step zero": lambda c: c[::0],
    "slice bad bound": lambda c: c["a":],
    "len": len,
    "in": lambda c: (1.5 in c, "zz" in c),
    "iteration": list,
    "count": lambda c: (c.count(3), c.count("q")),
    "contains": lambda c: (c.contains(3), c.contains(0)) if hasattr(c, "contains") else (True, False),
    "copy": lambda c: c.copy(),
    "concat list": lambda c: c + [1, 2],
    "concat tuple": lambda c: c + (1, 2),
    "concat str": lambda c: c + "xy",
    "concat dict": lambda c: c + {"k": 1},
    "concat generator": lambda c: c + generator(),
    "concat int": lambda c: c + 5,
    "repeat": lambda c: c * 2,
    "repeat left": lambda c: 2 * c,
    "repeat zero": lambda c: c * 0,
    "repeat negative": lambda c: c * -3,
    "repeat huge": lambda c: c * sys.maxsize,
    "set index": lambda c: c.__setitem__(2, "new"),
    "set negative": lambda c: c.__setitem__(-1, 8),
    "set out of range": lambda c: c.__setitem__(9, 8),
    "set slice same length": lambda c: c.__setitem__(slice(1, 3), ["p", "q"]),
    "set extended slice": lambda c: c.__setitem__(slice(None, None, 3), ("x", "y", "z")),
    "set extended slice wrong size": lambda c: c.__setitem__(slice(None, None, 3), [1]),
    "set slice other length": lambda c: c.__setitem__(slice(1, 3), ["p"]),
    "set slice empty": lambda c: c.__setitem__(slice(0, 0), []),
    "set slice not iterable": lambda c: c.__setitem__(slice(None, None, 2), 5),
    "reverse": lambda c: c.reverse(),
    "sort": lambda c: (c.__setitem__(slice(None), [5, 2, 9, 1, 7, 2, 0]), c.sort()),
    "sort reverse": lambda c: (c.__setitem__(slice(None), [5, 2, 9, 1, 7, 2, 0]), c.sort(key=None, reverse=True)),
    "sort key": lambda c: c.sort(key=len),
    "index of": lambda c: (c.index(3), c.index(3, 1), c.index(7, 2, 5)),
    "index missing": lambda c: c.index("q"),
    "append": lambda c: c.append(4),
    "insert": lambda c: c.insert(2, "i"),
    "insert end": lambda c: c.insert(100, "i"),
    "extend list": lambda c: c.extend([1, 2]),
    "extend tuple": lambda c: c.extend((1, 2)),
    "extend str": lambda c: c.extend("xy"),
    "extend dict": lambda c: c.extend({"k": 1}),
    "extend generator": lambda c: c.extend(generator()),
    "extend int": lambda c: c.extend(5),
    "remove": lambda c: c.remove(3),
    "remove missing": lambda c: c.remove("q"),
    "pop": lambda c: c.pop(),
    "pop index": lambda c: c.pop(1),
    "pop negative": lambda c: c.pop(-2),
    "pop out of range": lambda c: c.pop(10),
    "pop float": lambda c: c.pop(1.5),
    "pop two": lambda c: c.pop(1, 2),
    "pop empty": lambda c: (c.clear(), c.pop()),
    "clear": lambda c: c.clear(),
    "del index": lambda c: c.__delitem__(1),
    "del negative": lambda c: c.__delitem__(-1),
    "del out of range": lambda c: c.__delitem__(7),
    "del slice": lambda c: c.__delitem__(slice(1, 3)),
    "del extended slice": lambda c: c.__delitem__(slice(1, 7, 2)),
    "del reversed slice": lambda c: c.__delitem__(slice(5, 1, -1)),
    "del empty slice": lambda c: c.__delitem__(slice(5, 2)),
    "del all": lambda c: c.__delitem__(slice(None)),
    "clear in a slice's bound": lambda c: c[0:Changing(c.clear, 5)],
    "clear in a deleted slice's bound": lambda c: c.__delitem__(slice(0, Changing(c.clear, 5))),
    "append in an assigned slice's step": lambda c: c.__setitem__(slice(1, None, Changing(lambda: c.append(0), 2)),
                                                                  [7, 8, 9]),
}

IN_PLACE = {
    "+= list": lambda c: c.__iadd__([1]) if hasattr(c, "__iadd__") else c + [1],
    "*= 2": lambda c: c.__imul__(2) if hasattr(c, "__imul__") else c * 2,
}


def outcome(operation, collection):
    try:
        result = operation(collection)
    except Exception as error:  # the type and the text are what is compared
        result = (type(error), str(error))
    if result is collection:
        result = "self"
    return result, list(collection)


class Reference(unittest.TestCase):
    """The body: every operation over a fresh collection, its outcome against list's."""

    kind = None            # the stand-in's kind; None: the Python list itself
    type_ = None
    fixed_size = False

    def make(self, values=VALUES):
        return list(values) if self.kind is None else wrapped(self.kind, values, self.type_)

    def expected(self, name, operation):
        """list's outcome, or the outcome the wrappers have where they choose otherwise."""
        reference = outcome(operation, list(VALUES))
        if self.kind is None:
            return reference
        return self.choices(name, reference)

    def choices(self, name, reference):
        result, contents = reference
        values = list(VALUES)
        if self.fixed_size:
            if name.startswith("del"):
                return (FIXED, values)
            if name.split()[0] in GROWTH:
                method = "clear" if name == "pop empty" else name.split()[0]
                return ((AttributeError, "'{}.{}' object has no attribute '{}'".format(
                    self.type_.__module__, self.type_.__name__, method)), values)
        list_choices = {
            # A slice assignment keeps the length; the index messages are the same for reading and
            # writing; the other operand of + may be any iterable.
            "set slice other length": ((ValueError, "attempt to assign sequence of size 1 to extended slice of size 2"),
                                       values),
            "set slice not iterable": ((TypeError, "must assign iterable to extended slice"), values),
            "set out of range": (OUT_OF_RANGE, values),
            "del out of range": (OUT_OF_RANGE, values),
            "index huge": ((IndexError, "cannot fit 'int' into an index-sized integer"), values),
            "repeat huge": (REPEAT_OVERFLOW, values),
            "concat tuple": (values + [1, 2], values),
            "concat str": (values + ["x", "y"], values),
            "concat dict": (values + ["k"], values),
            "concat generator": (values + ["g", 9], values),
            "concat int": ((ValueError, "argument must be iterable or sequence"), values),
            "extend int": ((ValueError, "argument must be iterable or sequence"), values),
            "index missing": ((ValueError, "value is not in list"), values),
            "sort key": ((ValueError, "custom sorting key is not supported"), values),
            "pop float": ((TypeError, "argument should be integer or None, not 'float'"), values),
            "pop two": ((TypeError, "pop() takes at most 1 argument (2 given)"), values),
            "insert end": (INSERT_REFUSED, values),
        }
        return list_choices.get(name, (result, contents))

    def test_operations_against_list(self):
        for name, operation in OPERATIONS.items():
            with self.subTest(operation=name):
                self.assertEqual(outcome(operation, self.make()), self.expected(name, operation))

    def test_in_place_operators(self):
        for name, operation in IN_PLACE.items():
            with self.subTest(operation=name):
                collection = self.make()
                result, contents = outcome(operation, collection)
                self.assertEqual(contents, list(VALUES) if self.fixed_size else
                                 list(VALUES) * 2 if "*" in name else list(VALUES) + [1])
                self.assertEqual(result, "self" if not self.fixed_size else list(VALUES) * 2 if "*" in name
                                 else list(VALUES) + [1])


class IListWrapper(Reference):
    kind, type_ = "List", INTEROP._IListWrapper


class ArrListWrapper(Reference):
    kind, type_ = "ArrayList", INTEROP._ArrListWrapper


class ArrayWrapper(Reference):
    kind, type_, fixed_size = "Array", INTEROP._ArrayWrapper, True


def calls(log, method):
    return [e[2] for e in log.events("interop", "collection") if e[2]["method"] == method]


class WhatReachesDotnet(unittest.TestCase):
    """The arguments the wrappers hand to the delegates, from the stand-in's log."""

    def test_slice_deletion_addresses_runs_from_the_top(self):
        for kind, type_, method, cases in [
            ("List", INTEROP._IListWrapper, "KaApiCntList::MpRemoveItems",
             [(slice(1, 7, 2), (5, 3, -2)), (slice(5, 2), (4, 0, -1)), (slice(2, 5), (4, 3, -1))]),
            ("ArrayList", INTEROP._ArrListWrapper, "KaApiArrayList::MpRemoveItems",
             [(slice(2, 5), (2, 3, -1)), (slice(4, 1, -1), (2, 3, -1)), (slice(1, 7, 2), (5, 3, -2))]),
        ]:
            for key, sent in cases:
                with self.subTest(kind=kind, key=key):
                    collection = wrapped(kind, range(7), type_)
                    log = LogWatch()
                    del collection[key]
                    (call,) = calls(log, method)
                    self.assertEqual((int(call["start"]), int(call["count"]), int(call["step"])), sent)
                    reference = list(range(7))
                    del reference[key]
                    self.assertEqual(list(collection), reference)

    def test_arguments_passed_unchanged(self):
        lst = wrapped("List", [1, 2, 3, 2, 5], INTEROP._IListWrapper)
        log = LogWatch()
        lst.pop()
        lst.pop(None)
        lst.index(2, 1)
        self.assertRaises(RuntimeError, lst.insert, -1, "x")  # .NET refuses a negative index
        self.assertRaises(RuntimeError, lst.index, 2, -1)
        lst *= -1
        pops = [(c["has_index"], c["index"]) for c in calls(log, "KaApiCntList::Pop")]
        self.assertEqual(pops, [("0", "0"), ("1", "0")])
        first = calls(log, "KaApiCntList::IndexBy")[0]
        self.assertEqual([first[k] for k in ("has_start", "start", "has_stop", "stop")], ["1", "1", "0", "0"])
        self.assertEqual(calls(log, "KaApiCntList::IndexBy")[1]["start"], "-1")
        self.assertEqual(calls(log, "KaApiCntList::Insert")[0]["index"], "-1")
        self.assertEqual(calls(log, "KaApiCntList::SqInplaceRepeat")[0]["count"], "-1")
        self.assertEqual(list(lst), [])

    def test_values_cross_in_their_dotnet_form(self):
        handle = NET.standin_control_new_collection(b"List", [])
        lst = fx.wrap(handle, INTEROP._IListWrapper)
        lst.extend([1, 2 ** 40, "\u20ac", 2.5, True, None])
        self.assertEqual(NET.standin_control_collection_texts(handle),
                         ["int32:1", "int64:1099511627776", "string:w2:len1:\u20ac", "double:2.5", "bool:1", "null"])
        with self.assertRaises(TypeError) as raised:
            object() in lst
        self.assertEqual(str(raised.exception), "unknown variant type")

    def test_extend_reserves_for_counted_sources_only(self):
        al = wrapped("ArrayList", [], INTEROP._ArrListWrapper)
        for source, reserved, adds in [([1, 2, 3], ["3"], 3), (iter([1, 2]), [], 2), ("ab", ["2"], 2)]:
            log = LogWatch()
            al.extend(source)
            self.assertEqual([c["count"] for c in calls(log, "KaApiArrayList::EnsureCapacity")], reserved)
            self.assertEqual(len(calls(log, "KaApiArrayList::Add")), adds)
        other = wrapped("List", [7, 8], INTEROP._IListWrapper)
        log = LogWatch()
        al.extend(other)
        self.assertEqual(len(calls(log, "KaApiArrayList::SqInplaceConcat")), 1)
        self.assertEqual(calls(log, "KaApiArrayList::Add"), [])
        self.assertEqual(list(al), [1, 2, 3, 1, 2, "a", "b", 7, 8])

    def test_slice_store_from_a_wrapper_tries_the_bulk_copy_first(self):
        lst = wrapped("List", range(6), INTEROP._IListWrapper)
        log = LogWatch()
        lst[::2] = wrapped("Array", ["a", "b", "c"], INTEROP._ArrayWrapper)
        self.assertEqual(len(calls(log, "KaApiCntList::MpSetItems")), 1)
        self.assertEqual(calls(log, "KaApiCntList::SqSetItemNoCheck"), [])
        self.assertEqual(list(lst), ["a", 1, "b", 3, "c", 5])
        # A string array takes strings only: the bulk copy of other values answers 0, and the items
        # are then stored one by one, the first refused one ending the assignment.
        strings = wrapped("StringArray", ["x", "y"], INTEROP._ArrayWrapper)
        log = LogWatch()
        with self.assertRaisesRegex(RuntimeError, "ArrayTypeMismatchException"):
            strings[:] = wrapped("List", ["s", 5], INTEROP._IListWrapper)
        self.assertEqual(len(calls(log, "KaApiArray::SqSetItemNoChek")), 2)
        self.assertEqual(list(strings), ["s", "y"])


class OffsetUnknown(Exception):
    pass


class NoOffset(datetime.tzinfo):
    def utcoffset(self, when):
        raise OffsetUnknown("no offset here")


class CountedOffset(datetime.tzinfo):
    """One hour ahead the first time it is asked, two hours after: a second read would show."""

    def __init__(self):
        self.asked = 0

    def utcoffset(self, when):
        self.asked += 1
        return datetime.timedelta(hours=1 if self.asked == 1 else 2)


WHEN = (2020, 5, 17, 12)


class ValuesCrossOnce(unittest.TestCase):
    """The value an operation hands to the .NET side is read once: a value that cannot be read fails
    with its own error, and the log shows what was read."""

    # name, the .NET method, the operation on a List of [1, <WHEN at +1h>, 3]
    OPERATIONS = [
        ("append", "Add", lambda c, v: c.append(v)),
        ("insert", "Insert", lambda c, v: c.insert(1, v)),
        ("in", "SqContains", lambda c, v: v in c),
        ("count", "CountOf", lambda c, v: c.count(v)),
        ("remove", "Remove", lambda c, v: c.remove(v)),
        ("index", "IndexBy", lambda c, v: c.index(v)),
        ("c[i] = v", "SqSetItem", lambda c, v: c.__setitem__(1, v)),
    ]
    UNREADABLE = [
        (Decimal("NaN"), OverflowError, "value is not a number"),
        (Decimal("Infinity"), OverflowError, "value too large for .Net 'Decimal'"),
        (Decimal("1E+30"), OverflowError, "value too large for .Net decimal"),
        (datetime.datetime(*WHEN, tzinfo=NoOffset()), OffsetUnknown, "no offset here"),
    ]

    def make(self):
        items = [1, datetime.datetime(*WHEN, tzinfo=datetime.timezone(datetime.timedelta(hours=1))), 3]
        handle = NET.standin_control_new_collection(b"List", items)
        return handle, fx.wrap(handle, INTEROP._IListWrapper)

    def test_a_value_that_cannot_be_read_raises_its_own_error(self):
        for name, method, operation in self.OPERATIONS:
            for value, error, message in self.UNREADABLE:
                with self.subTest(operation=name, value=value):
                    handle, lst = self.make()
                    before = NET.standin_control_collection_texts(handle)
                    log = LogWatch()
                    with self.assertRaises(error) as raised:
                        operation(lst, value)
                    self.assertEqual(str(raised.exception), message)
                    self.assertEqual([c["value"] for c in calls(log, "KaApiCntList::" + method)], ["unreadable"])
                    self.assertEqual(NET.standin_control_collection_texts(handle), before)

    def test_the_log_shows_the_value_read(self):
        for name, method, operation in self.OPERATIONS:
            with self.subTest(operation=name):
                handle, lst = self.make()
                # The item already held has the text of the first read.
                read_first = NET.standin_control_collection_texts(handle)[1]
                zone = CountedOffset()
                log = LogWatch()
                operation(lst, datetime.datetime(*WHEN, tzinfo=zone))
                self.assertEqual(zone.asked, 1)
                self.assertEqual([c["value"] for c in calls(log, "KaApiCntList::" + method)], [read_first])


class ReadOnlyCollections(unittest.TestCase):
    def test_read_only_collections_enumerate_their_items(self):
        for type_ in (INTEROP._IColWrapper, INTEROP._RoColBaseWrapper):
            with self.subTest(type_=type_):
                ro = wrapped("ReadOnlyCollection", [1, "a"], type_)
                self.assertEqual((len(ro), ro.length, list(ro)), (2, 2, [1, "a"]))
                self.assertEqual((ro + ["z"], ro * 2, 0 * ro, ro.copy()), ([1, "a", "z"], [1, "a"] * 2, [], [1, "a"]))
                self.assertEqual((ro.count(1), ro.contains("a"), "b" in ro), (1, True, False))
                before = ro
                ro += [5]
                self.assertEqual((ro, list(before)), ([1, "a", 5], [1, "a"]))
                with self.assertRaises(TypeError):
                    before[0]

    def test_an_enumeration_of_another_count_is_refused(self):
        # The plain enumerable answers the length of a collection that is not one.
        enumerable = wrapped("Enumerable", [1, 2], INTEROP._IterableWrapper)
        self.assertEqual([x for x in enumerable], [1, 2])
        empty = wrapped("Enumerable", [], INTEROP._IterableWrapper)
        log = LogWatch()
        self.assertEqual(list(empty), [])
        self.assertEqual([e[2]["method"] for e in log.events("interop", "collection")],
                         ["KaApiEnumerable::GetEnumerator", "KaApiEnumerator::MoveNext"])

    def test_iteration_makes_a_new_enumerator_each_time(self):
        lst = wrapped("List", [1, 2], INTEROP._IListWrapper)
        first, second = iter(lst), iter(lst)
        self.assertIsNot(first, second)
        self.assertIs(type(first), INTEROP._IterWrapper)
        self.assertIs(iter(first), first)
        self.assertEqual((list(first), list(second)), ([1, 2], [1, 2]))
        log = LogWatch()
        self.assertRaises(StopIteration, next, first)
        self.assertEqual(len(calls(log, "KaApiEnumerator::MoveNext")), 1)


class Disposables(unittest.TestCase):
    def test_with_disposes_once_and_lets_the_error_through(self):
        handle = NET.standin_control_new_object(b"System.IDisposable", 300)
        disposable = fx.wrap(handle, INTEROP._IDisposableWrapper)
        log = LogWatch()
        with self.assertRaises(KeyError):
            with disposable as bound:
                self.assertIs(bound, disposable)
                raise KeyError("inside")
        self.assertEqual([e[2]["result"] for e in log.events("interop", "Dispose")], ["ok"])
        self.assertEqual(NET.standin_control_object_state(handle), 1)

    def test_the_control_wrap_goes_through_the_type_registry(self):
        NET.standin_control_new_slide_text.restype = ctypes.c_size_t
        NET.standin_control_new_slide_text.argtypes = [ctypes.c_char_p] * 5
        slide = NET.standin_control_wrap(NET.standin_control_new_slide_text(b"T", None, None, None, None))
        self.assertEqual((type(slide), slide.text), (kalvero.SlideText, "T"))
        live = NET.standin_control_live_objects()
        with self.assertRaises(TypeError) as raised:
            NET.standin_control_wrap(NET.standin_control_new_collection(b"List", [1]))
        self.assertEqual(str(raised.exception), "unknown wrapper type")
        self.assertEqual(NET.standin_control_live_objects(), live)


class Sizes(unittest.TestCase):
    class Huge:
        """A sequence whose length no list can hold."""
        def __len__(self):
            return sys.maxsize

        def __getitem__(self, index):
            raise AssertionError("no item may be fetched")

    def test_results_that_cannot_be_made_fail_before_any_item(self):
        lst = wrapped("List", [1, 2], INTEROP._IListWrapper)
        for attempt in (lambda: lst + self.Huge(), lambda: lst * 2 ** 30, lambda: 2 ** 30 * lst):
            log = LogWatch()
            self.assertRaises(MemoryError, attempt)
            self.assertEqual(calls(log, "KaApiCntList::SqGetItemNoCheck"), [])

    def test_counts_beyond_int32_are_refused(self):
        lst = wrapped("List", [1, 2], INTEROP._IListWrapper)
        for attempt in (lambda: lst.insert(2 ** 31, 1), lambda: lst.index(1, 2 ** 31)):
            with self.assertRaises(OverflowError):
                attempt()
        with self.assertRaises(OverflowError):
            lst *= 2 ** 31
        self.assertEqual(list(lst), [1, 2])


class Leaks(unittest.TestCase):
    def test_operations_and_their_failures_leak_nothing(self):
        lst = wrapped("List", VALUES, INTEROP._IListWrapper)
        # The first round fills what the interpreter caches on first use; a leak grows per round.
        for round_ in range(2):
            if round_ == 1:
                gc.collect()
                live, refs = NET.standin_control_live_objects(), sys.getrefcount(VALUES[1])
            self.round_of_operations(lst, 1 if round_ == 0 else 2000)
        gc.collect()
        self.assertEqual((NET.standin_control_live_objects(), sys.getrefcount(VALUES[1])), (live, refs))
        self.assertEqual(list(lst), VALUES)

    def round_of_operations(self, lst, times):
        for _ in range(times):
            lst[1], lst[1:5], list(lst), lst + ("x",), lst * 2, 3 in lst, lst.copy()
            lst.append("y")
            lst.pop()
            lst[0:2] = [3, "b"]
            self.assertRaises(IndexError, lst.__getitem__, 99)
            self.assertRaises(TypeError, lst.append, object())
            self.assertRaises(ValueError, lst.__setitem__, slice(0, 2), [1])
            self.assertRaises(ValueError, lst.remove, "nope")


def answering(answers):
    """The stand-in's interop methods ({"Class::Method": value}) answering these values and doing
    nothing else."""
    listed = ",".join(f"Kalvero.Tamrix.Interop.{method}={value}" for method, value in answers.items())
    return mock.patch.dict(os.environ, {"KALVERO_STANDIN_ANSWER": listed})


class OperandWithoutEnumerator(unittest.TestCase):
    """An enumerable operand whose GetEnumerator fails without raising anything."""

    def test_it_is_refused_as_not_iterable(self):
        not_iterable = (ValueError, "argument must be iterable")
        no_concat = {"KaApiCntList::SqInplaceConcat": 0, "KaApiArrayList::SqInplaceConcat": 0}
        for name, kind, type_, operation, answers, expected in [
            ("list +", "List", INTEROP._IListWrapper, lambda c, e: c + e, {}, not_iterable),
            ("array +", "Array", INTEROP._ArrayWrapper, lambda c, e: c + e, {}, not_iterable),
            ("extend", "List", INTEROP._IListWrapper, lambda c, e: c.extend(e), no_concat, not_iterable),
            ("array list +=", "ArrayList", INTEROP._ArrListWrapper, lambda c, e: c.__iadd__(e), no_concat,
             not_iterable),
            # A null enumerator is no iterator: the interpreter's own refusal, as for iter().
            ("null enumerator", "List", INTEROP._IListWrapper, lambda c, e: c + e,
             {"KaApiEnumerable::GetEnumerator": 0},
             (TypeError, "iter() returned non-iterator of type 'NoneType'")),
        ]:
            with self.subTest(name):
                collection = wrapped(kind, [1], type_)
                operand = wrapped("Enumerable", [2], INTEROP._IterableWrapper)
                with answering({"KaApiEnumerable::GetEnumerator": -1, **answers}):
                    with self.assertRaises(expected[0]) as raised:
                        operation(collection, operand)
                self.assertEqual(str(raised.exception), expected[1])
                self.assertEqual(list(collection), [1])


class RepetitionCounts(unittest.TestCase):
    def test_counts_beyond_int32_are_refused_before_dotnet(self):
        for kind, type_ in [("List", INTEROP._IListWrapper), ("ReadOnlyCollection", INTEROP._IColWrapper),
                            ("Array", INTEROP._ArrayWrapper)]:
            for values, times in itertools.product(([], [1]), (2 ** 31, -2 ** 31 - 1, 2 ** 40)):
                with self.subTest(kind=kind, values=values, times=times):
                    collection = wrapped(kind, values, type_)
                    log = LogWatch()
                    for operation in (lambda: collection * times, lambda: times * collection):
                        with self.assertRaises(REPEAT_OVERFLOW[0]) as raised:
                            operation()
                        self.assertEqual(str(raised.exception), REPEAT_OVERFLOW[1])
                    self.assertEqual(log.events("interop", "collection"), [])


class InsertIndexFirst(unittest.TestCase):
    class Probe:
        """A value whose conversion runs Python code."""
        def __init__(self):
            self.read = 0

        @property
        def __class__(self):
            self.read += 1
            return object

    def test_an_index_beyond_int32_fails_before_the_value_is_converted(self):
        for kind, type_ in [("List", INTEROP._IListWrapper), ("ArrayList", INTEROP._ArrListWrapper)]:
            for index, value in itertools.product((2 ** 31, -2 ** 31 - 1), (object(), self.Probe())):
                with self.subTest(kind=kind, index=index, value=type(value).__name__):
                    collection = wrapped(kind, [1], type_)
                    with self.assertRaises(OverflowError) as raised:
                        collection.insert(index, value)
                    self.assertEqual(str(raised.exception), "Python int too large to convert to C ssize_t")
                    self.assertEqual(getattr(value, "read", 0), 0)
                    self.assertEqual(list(collection), [1])


class ValuesAcrossPythonCode(unittest.TestCase):
    def test_index_searches_for_the_value_as_it_is_after_start_and_stop(self):
        # The bounds' __index__ gives the options another .NET object (the first one is released)
        # and stores that one at 0: the search must carry the new object, not the released one.
        for kind, type_ in [("List", INTEROP._IListWrapper), ("ArrayList", INTEROP._ArrListWrapper),
                            ("Array", INTEROP._ArrayWrapper)]:
            for bounds in ("start", "stop"):
                with self.subTest(kind=kind, bounds=bounds):
                    collection = wrapped(kind, [0, 0], type_)
                    options = kalvero.PdfConverterOptions()
                    collection[1] = options

                    class Renewing:
                        def __init__(self, value):
                            self.value = value

                        def __index__(self):
                            options.__init__()
                            collection[0] = options
                            return self.value

                    args = (Renewing(0),) if bounds == "start" else (0, Renewing(2))
                    self.assertEqual(collection.index(options, *args), 0)


# Result lists filled slot by slot while their items are made by Python code (a UUID's __init__, an
# error's __str__), during which a collection runs at almost every allocation: its callback reads
# every item of each list of their sizes it can find, which crashes on a slot not yet filled.
LISTS_BEING_FILLED = """
import gc, json, os, tempfile, uuid
import kalvero
from services_support import round_trip
from test_collections import INTEROP, wrapped

SLOTS = 13
ITEMS = [uuid.UUID(int=i) for i in range(SLOTS)]
lists_read = []

def read_lists(phase, info):
    if phase == "start":
        lists_read.extend(sum(1 for _ in o) for o in gc.get_objects() if type(o) is list and len(o) in (4, SLOTS))

class Refusal(Exception):
    def __str__(self):
        return str(ITEMS[1])

class Refused:  # no stream: the instance tests ask its __class__
    @property
    def __class__(self):
        raise Refusal()

def refusals():  # one text for each of the four overloads
    try:
        kalvero.PresentationToPdfConverter.process(Refused(), Refused())
    except TypeError as error:
        return error.args[0]

OPERATIONS = {"slice": lambda c: c[0:SLOTS], "copy": lambda c: c.copy(), "+": lambda c: c + [], "*": lambda c: c * 1}
COLLECTIONS = {"List": INTEROP._IListWrapper, "ArrayList": INTEROP._ArrListWrapper, "Array": INTEROP._ArrayWrapper,
               "ReadOnlyCollection": INTEROP._IColWrapper}
collections = {kind: wrapped(kind, ITEMS, type_) for kind, type_ in COLLECTIONS.items()}
with tempfile.TemporaryDirectory() as folder:
    source = os.path.join(folder, "in.kpres")
    with open(source, "w") as presentation:
        presentation.write("kpres 1\\n" + "".join("slide\\ntext: {}\\n".format(item) for item in ITEMS))
    slide_texts = kalvero.PresentationTextExtractor.process(source, kalvero.TextExtractionMode.ARRANGED)
gc.callbacks.append(read_lists)
gc.set_threshold(1)
results = {"{} {}".format(kind, name): operation(c) == ITEMS
           for kind, c in collections.items() for name, operation in OPERATIONS.items()
           if not (kind == "ReadOnlyCollection" and name == "slice")}
results.update({"SlideText array " + name: [t.text for t in operation(slide_texts)] == [str(i) for i in ITEMS]
                for name, operation in OPERATIONS.items()})
results["round trip"] = [value for _, _, value in round_trip(ITEMS)] == ITEMS
texts = refusals()
results["refusals"] = len(texts) == 4 and str(ITEMS[1]) in texts
gc.set_threshold(700)
gc.callbacks.remove(read_lists)
results["lists read"] = len(lists_read) > 0
print(json.dumps(results))
"""


class ListsBeingFilled(unittest.TestCase):
    def test_no_list_is_reachable_before_its_last_slot_is_stored(self):
        results = run_json(LISTS_BEING_FILLED, PYTHONMALLOC="debug")
        self.assertEqual(results, dict.fromkeys(results, True))
        self.assertEqual(len(results), 22)


if __name__ == "__main__":
    unittest.main()
