"""The merger's list of file names as .NET reads it: a list or a sequence with a length, counted
with the list services and read item by item through the generic callbacks, or a wrapped .NET
string array."""

import ctypes
import json
import os
import tempfile
import unittest

import kalvero
import _fixture_wrappers as fx
from services_support import STANDIN, live_objects
from support import LogWatch

SAMPLE = "kpres 1\nslide\ntext: {}\n"
new_string_array = STANDIN.standin_control_new_string_array
new_string_array.restype, new_string_array.argtypes = ctypes.c_size_t, [ctypes.POINTER(ctypes.c_char_p), ctypes.c_int32]


class Names:
    """A sequence with a length of its own choosing; __getitem__ may fail at one index."""

    def __init__(self, items, length=None, fail_at=None, error=KeyError):
        self.items, self.length, self.fail_at, self.error = items, length, fail_at, error
        self.asked = []

    def __len__(self):
        return len(self.items) if self.length is None else self.length

    def __getitem__(self, index):
        self.asked.append(index)
        if index == self.fail_at:
            raise self.error("item %d" % index)
        return self.items[index % len(self.items)]


class Merger(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kalvero-names-")
        cls.inputs = []
        for text in ("one", "two"):
            path = os.path.join(cls.folder.name, text + ".kpres")
            with open(path, "w", encoding="utf-8") as presentation:
                presentation.write(SAMPLE.format(text))
            cls.inputs.append(path)
        cls.output = os.path.join(cls.folder.name, "merged.kpres")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        if os.path.exists(self.output):
            os.remove(self.output)

    def merged(self, names):
        kalvero.PresentationMerger.process(names, self.output)
        with open(self.output, encoding="utf-8") as record:
            return json.loads(record.read())["inputs"]

    def test_lists_tuples_and_sequences_with_a_length(self):
        one, two = self.inputs
        wrapped = self.string_array([one, two])
        for names in ([one, two], (one, two), Names([one, two]), wrapped):
            with self.subTest(names=type(names).__name__):
                self.assertEqual(self.merged(names), [one, two])

    def test_a_sequence_is_read_for_its_length_only(self):
        # __getitem__ would never end the sequence: its length does.
        names = Names([self.inputs[0]], length=1)
        self.assertEqual(self.merged(names), [self.inputs[0]])
        self.assertEqual(names.asked, [0])
        names = Names(self.inputs, length=3)
        self.assertEqual(self.merged(names), [self.inputs[0], self.inputs[1], self.inputs[0]])

    def test_failures_write_nothing(self):
        one = self.inputs[0]
        cases = [
            ([one, 5], TypeError, "can't build String from 'int'"),
            ((one, b"x"), TypeError, "can't build String from 'bytes'"),
            (Names([one, one, one], fail_at=1), KeyError, "'item 1'"),
            # Shorter than it says: the IndexError is a failure, not the end.
            (Names([one], length=2, fail_at=1, error=IndexError), IndexError, "item 1"),
        ]
        for names, error, message in cases:
            with self.subTest(names=names):
                log = LogWatch()
                with self.assertRaises(error) as raised:
                    kalvero.PresentationMerger.process(names, self.output)
                self.assertEqual(str(raised.exception), message)
                self.assertFalse(os.path.exists(self.output))
                self.assertEqual(len(log.events("interop", "process")), 1)

    def test_a_length_that_fails(self):
        class NoLength(Names):
            def __len__(self):
                raise ArithmeticError("no length")

        with self.assertRaisesRegex(ArithmeticError, "^no length$"):
            kalvero.PresentationMerger.process(NoLength(self.inputs), self.output)
        self.assertFalse(os.path.exists(self.output))

    def test_refused_arguments(self):
        for names in ({"a": 1}, (n for n in self.inputs), 5, kalvero.PdfConverterOptions()):
            with self.subTest(names=type(names).__name__):
                with self.assertRaises(TypeError) as refused:
                    kalvero.PresentationMerger.process(names, self.output)
                self.assertEqual(str(refused.exception), f"can't build Array value from '{type(names).__module__}."
                                 f"{type(names).__qualname__}'" if isinstance(names, kalvero.PdfConverterOptions)
                                 else f"can't build Array value from '{type(names).__name__}'")

    def string_array(self, names):
        elements = (ctypes.c_char_p * len(names))(*[n.encode() for n in names])
        handle = new_string_array(elements, len(names))
        self.assertNotEqual(handle, 0)
        return fx.wrap(handle, kalvero._kalvero._tamrix._interop._ArrayWrapper)

    def test_a_wrapped_string_array_keeps_its_handle(self):
        wrapped = self.string_array([self.inputs[1]])
        live = live_objects()
        self.assertEqual(self.merged(wrapped), [self.inputs[1]])
        self.assertEqual(live_objects(), live)


if __name__ == "__main__":
    unittest.main()
