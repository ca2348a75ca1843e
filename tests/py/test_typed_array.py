"""The typed SlideText array and enumerator that a text extraction returns, end to end against the
stand-in's typed classes: elements cross as SlideText handles, deletion is refused, and the
enumerator is disposed by `with`."""

import ctypes
import gc
import itertools
import os
import tempfile
import unittest

import kalvero
from kalvero import _kalvero

import _fixture_wrappers as fx
from support import DESCRIBE_CHAIN, LogWatch, control, run_json

GENERIC = _kalvero._tamrix._generic
INTEROP = _kalvero._tamrix._interop
SAMPLE = "kpres 1\nslide\ntext: One\nslide\ntext: Two\nslide\ntext: Three\n"
NOT_SLIDE_TEXT = "can't build SlideText value from '{}'"


def calls(log, method):
    """The logged calls of a typed collection method, as their fields."""
    return [e[2] for e in log.events("interop", "collection") if e[2]["method"] == method]


class TypedArray(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kalvero-typed-")
        cls.input = os.path.join(cls.folder.name, "in.kpres")
        with open(cls.input, "w", encoding="utf-8") as presentation:
            presentation.write(SAMPLE)
        cls.net = control()
        cls.net.standin_control_new_slide_text.restype = ctypes.c_size_t
        cls.net.standin_control_new_slide_text.argtypes = [ctypes.c_char_p] * 5
        cls.net.standin_control_new_slide_text_array.restype = ctypes.c_size_t
        cls.net.standin_control_new_slide_text_array.argtypes = [ctypes.POINTER(ctypes.c_size_t), ctypes.c_int32]
        cls.net.standin_control_live_objects.restype = ctypes.c_uint32

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def extract(self):
        return kalvero.PresentationTextExtractor.process(self.input, kalvero.TextExtractionMode.ARRANGED)

    def texts(self, items):
        return [None if item is None else item.text for item in items]

    def test_the_extraction_indexes_slices_and_iterates(self):
        array = self.extract()
        self.assertIs(type(array), GENERIC._ArrayWrapper_EDFAB488)
        self.assertIsInstance(array, INTEROP._ArrayWrapper)
        self.assertEqual((len(array), array.length), (3, 3))
        self.assertIs(type(array[0]), kalvero.SlideText)
        self.assertEqual((array[0].text, array[-1].text), ("One", "Three"))
        self.assertEqual(self.texts(array[::-2]), ["Three", "One"])
        self.assertEqual(array[5:2], [])
        iterator = iter(array)
        self.assertIs(type(iterator), GENERIC._IterWrapper_EDFAB488)
        self.assertIs(iter(iterator), iterator)
        self.assertEqual(self.texts(iterator), ["One", "Two", "Three"])
        self.assertEqual(self.texts((array + [1])[:3]), ["One", "Two", "Three"])
        self.assertEqual((array + [1])[3], 1)
        self.assertEqual((array * 0, 0 * array), ([], []))
        self.assertEqual(self.texts(array * 2), ["One", "Two", "Three"] * 2)
        self.assertEqual(self.texts(array.copy()), ["One", "Two", "Three"])
        for index in (3, -4):
            with self.assertRaises(IndexError) as raised:
                array[index]
            self.assertEqual(str(raised.exception), "list index out of range")

    def test_a_null_element_reads_as_none(self):
        element = self.net.standin_control_new_slide_text(b"Only", None, None, None, None)
        elements = (ctypes.c_size_t * 2)(0, element)
        handle = self.net.standin_control_new_slide_text_array(elements, 2)
        self.net.standin_control_free_object(element)
        array = fx.wrap(handle, GENERIC._ArrayWrapper_EDFAB488)
        self.assertEqual(self.texts(array), [None, "Only"])
        self.assertEqual(self.texts(array[:]), [None, "Only"])
        log = LogWatch()
        self.assertTrue(None in array)
        self.assertEqual(calls(log, "KaApiArray_EDFAB488::SqContains")[0]["element"], "0")

    def test_elements_going_to_dotnet_must_be_slide_texts(self):
        array = self.extract()
        log = LogWatch()
        for attempt in (lambda: array.__setitem__(0, 5), lambda: 5 in array, lambda: array.count(5),
                        lambda: array.index(5), lambda: array.__setitem__(slice(0, 1), [5])):
            with self.assertRaises(TypeError) as raised:
                attempt()
            self.assertEqual(str(raised.exception), NOT_SLIDE_TEXT.format("int"))
        self.assertEqual(log.events("interop", "collection")[1:], [])  # the slice's length only

    def test_deletion_is_refused_after_the_key_is_checked(self):
        array = self.extract()
        for key, error, text in [(0, ValueError, "elements removing not supported"),
                                 (slice(None), ValueError, "elements removing not supported"),
                                 ("a", TypeError, "list indices must be integers or slices, not str"),
                                 (slice(None, None, 0), ValueError, "slice step cannot be zero")]:
            with self.subTest(key=key), self.assertRaises(error) as raised:
                del array[key]
            self.assertEqual(str(raised.exception), text)
        self.assertEqual(len(array), 3)

    def test_slice_assignment_keeps_the_length(self):
        array = self.extract()
        log = LogWatch()
        array[0:2] = [array[1], array[0]]
        self.assertEqual(self.texts(array), ["Two", "One", "Three"])
        self.assertEqual([c["index"] for c in calls(log, "KaApiArray_EDFAB488::SqSetItemNoChek")], ["0", "1"])
        with self.assertRaises(ValueError) as raised:
            array[0:2] = [array[0]]
        self.assertEqual(str(raised.exception), "attempt to assign sequence of size 1 to extended slice of size 2")
        other = self.extract()
        log = LogWatch()
        array[:] = other
        (called,) = calls(log, "KaApiArray_EDFAB488::MpSetItems")
        self.assertEqual((called["start"], called["count"], called["step"]), ("0", "3", "1"))
        self.assertEqual(calls(log, "KaApiArray_EDFAB488::SqSetItemNoChek"), [])
        self.assertEqual(self.texts(array), ["One", "Two", "Three"])

    def test_the_array_as_its_own_source(self):
        # The bulk copy takes every element before it changes a slot; a wrong count changes none.
        size_error = "attempt to assign sequence of size 3 to extended slice of size 2"
        cases = [(slice(None, None, -1), ["Three", "Two", "One"], None), (slice(None), ["One", "Two", "Three"], None),
                 (slice(None, None, 2), ["One", "Two", "Three"], size_error)]
        for key, texts, error in cases:
            with self.subTest(key=key):
                array = self.extract()
                gc.collect()
                live = self.net.standin_control_live_objects()
                log = LogWatch()
                if error is None:
                    array[key] = array
                    self.assertEqual(len(calls(log, "KaApiArray_EDFAB488::MpSetItems")), 1)
                else:
                    with self.assertRaises(ValueError) as raised:
                        array[key] = array
                    self.assertEqual(str(raised.exception), error)
                self.assertEqual(self.texts(array), texts)
                gc.collect()
                self.assertEqual(self.net.standin_control_live_objects(), live)

    def test_search_and_reorder(self):
        array = self.extract()
        second = array[1]
        self.assertTrue(second in array)
        self.assertEqual((array.count(second), array.index(second), array.index(second, 1, 3)), (1, 1, 1))
        with self.assertRaises(ValueError) as raised:
            array.index(second, 2)
        self.assertEqual(str(raised.exception), "value is not in list")
        array.reverse()
        self.assertEqual(self.texts(array), ["Three", "Two", "One"])
        with self.assertRaises(ValueError) as raised:
            array.sort(key=len)
        self.assertEqual(str(raised.exception), "custom sorting key is not supported")
        with self.assertRaisesRegex(RuntimeError, "Failed to compare two elements"):
            array.sort(reverse=True)

    def test_with_disposes_the_enumerator_once(self):
        array = self.extract()
        with iter(array) as iterator:
            (_, handle) = fx.handle(iterator)
            self.assertEqual(next(iterator).text, "One")
        self.assertEqual(self.net.standin_control_object_state(handle), 1)
        with self.assertRaises(KeyError):
            with iter(array) as iterator:
                raise KeyError("inside")

    def test_the_types_refuse_construction(self):
        for typed in (GENERIC._ArrayWrapper_EDFAB488, GENERIC._IterWrapper_EDFAB488):
            with self.subTest(typed=typed), self.assertRaises(TypeError) as raised:
                typed()
            self.assertEqual(str(raised.exception), "type has no available constructor")

    def test_repeat_counts_beyond_int32_are_refused_before_dotnet(self):
        empty = fx.wrap(self.net.standin_control_new_slide_text_array(None, 0), GENERIC._ArrayWrapper_EDFAB488)
        for array, times in itertools.product((empty, self.extract()), (2 ** 31, -2 ** 31 - 1, 2 ** 40)):
            with self.subTest(length=len(array), times=times):
                log = LogWatch()
                for operation in (lambda: array * times, lambda: times * array):
                    with self.assertRaises(OverflowError) as raised:
                        operation()
                    self.assertEqual(str(raised.exception), "cannot fit 'int' into an index-sized integer")
                self.assertEqual(log.events("interop", "collection"), [])

    def test_operations_leak_nothing(self):
        array = self.extract()
        gc.collect()
        live = self.net.standin_control_live_objects()
        for _ in range(2000):
            array[1], array[0:2], list(array), array + (1,), array * 2
            array[0:2] = [array[1], array[0]]
            self.assertRaises(TypeError, array.__setitem__, 0, 5)
            self.assertRaises(IndexError, array.__getitem__, 7)
            self.assertRaises(ValueError, array.__delitem__, 0)
        gc.collect()
        self.assertEqual(self.net.standin_control_live_objects(), live)


class TypedFailures(unittest.TestCase):
    def run_child(self, body, **settings):
        return run_json(DESCRIBE_CHAIN + """
import kalvero, tempfile, os
path = os.path.join(tempfile.mkdtemp(), "in.kpres")
with open(path, "w") as f:
    f.write("kpres 1\\nslide\\ntext: A\\nslide\\ntext: B\\nslide\\ntext: C\\n")
""" + body, **settings)

    def test_a_missing_enumerable_makes_the_array_unusable(self):
        chain = self.run_child("""
try:
    kalvero.PresentationTextExtractor.process(path, kalvero.TextExtractionMode.ARRANGED)
    print(json.dumps(None))
except TypeError as error:
    print(json.dumps(describe_chain(error)))
""", KALVERO_STANDIN_HIDE="Kalvero.Tamrix.Generic.KaApiEnumerable_EDFAB488::GetEnumerator")
        self.assertEqual([link["type"] for link in chain], ["TypeError", "TypeError"])
        self.assertEqual(chain[0]["text"], "one or more refereced type is not initialized")
        self.assertIn("GetEnumerator", chain[1]["text"])

    def test_a_move_next_failure_delivers_the_items_before_it(self):
        result = self.run_child("""
got = []
try:
    for slide in kalvero.PresentationTextExtractor.process(path, kalvero.TextExtractionMode.ARRANGED):
        got.append(slide.text)
    print(json.dumps([got, None]))
except RuntimeError as error:
    print(json.dumps([got, str(error)]))
""", KALVERO_STANDIN_MOVE_NEXT_THROW_AT="2")
        self.assertEqual(result, [["A", "B"], "Proxy error(System.InvalidOperationException): "
                                              "Enumeration failed at item 2."])


if __name__ == "__main__":
    unittest.main()
