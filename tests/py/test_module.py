"""The module as a successful import leaves it: attributes, version objects, the sub-modules."""

import importlib
import os
import struct
import sys
import unittest

import kalvero
from kalvero import _kalvero

import _kalvero_fixture as fixture

VERSION = _kalvero.VERSION
THRESHOLD = _kalvero._BACKWARD_COMPATIBILITY_THRESHOLD


def fnv1a(*components):
    h = 0x811C9DC5
    for byte in struct.pack("<4i", *components):
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    h = h - (1 << 32) if h >= 1 << 31 else h
    return -2 if h == -1 else h


class VersionObjects(unittest.TestCase):
    def test_values_and_forms(self):
        for version, numbers, text in ((VERSION, (25, 4, 0, 0), "25.4.0.0"),
                                       (THRESHOLD, (22, 6, 0, 0), "22.6.0.0")):
            with self.subTest(text=text):
                self.assertIs(type(version), _kalvero._ModuleVersionType)
                self.assertEqual((version.major, version.minor, version.patch, version.sub), numbers)
                self.assertEqual(repr(version), f"<_kalvero._ModuleVersionType: {text}>")
                self.assertEqual(str(version), text)
                self.assertIs(str(version), version.view)
                self.assertEqual(hash(version), fnv1a(*numbers))
        self.assertIs(kalvero.VERSION, VERSION)

    def test_order_is_by_the_four_signed_numbers(self):
        make = fixture.module_version
        self.assertGreater(make(25, 4, 0, 0, "a"), make(24, 99, 99, 99, "b"))
        self.assertGreater(make(25, 4, 0, 1, "a"), make(25, 4, 0, 0, "b"))
        self.assertLess(make(-1, 0, 0, 0, "a"), make(0, 0, 0, 0, "b"))
        self.assertEqual(make(1, 2, 3, 4, "x"), make(1, 2, 3, 4, "a different text"))
        self.assertTrue(VERSION > THRESHOLD and VERSION >= THRESHOLD and VERSION != THRESHOLD)
        self.assertFalse(VERSION == THRESHOLD)

    def test_hash_of_minus_one_is_minus_two(self):
        self.assertEqual(hash(fixture.module_version(3, 0, 0, 618139235, "3.0.0.618139235")), -2)

    def test_other_operands_are_not_implemented(self):
        for other in ((25, 4, 0, 0), 25, "25.4.0.0"):
            with self.subTest(other=other):
                self.assertIs(VERSION.__eq__(other), NotImplemented)
                self.assertIs(VERSION.__lt__(other), NotImplemented)
                self.assertFalse(VERSION == other)
                with self.assertRaises(TypeError):
                    VERSION < other

    def test_type_is_closed(self):
        with self.assertRaises(AttributeError):
            VERSION.major = 1
        with self.assertRaises(AttributeError):
            VERSION.view = "1.0"
        with self.assertRaises(TypeError):
            type(VERSION)()
        with self.assertRaises(TypeError):
            type("Derived", (type(VERSION),), {})


INTEROP_TYPES = [
    ("_IDisposableWrapper", (), True),
    ("_IterWrapper", (), True),
    ("_IterableWrapper", (), True),
    ("_IColWrapper", ("_IterableWrapper",), True),
    ("_IListWrapper", ("_IterableWrapper", "_IColWrapper"), True),
    ("_RoColBaseWrapper", ("_IterableWrapper", "_IColWrapper"), True),
    ("_ColBaseWrapper", ("_IterableWrapper", "_IColWrapper", "_IListWrapper"), True),
    ("_ArrayWrapper", ("_IterableWrapper", "_IColWrapper", "_IListWrapper"), True),
    ("_ArrListWrapper", ("_IterableWrapper", "_IColWrapper", "_IListWrapper"), True),
    ("_ShlBufferView", (), False),
    ("_StreamWrapper", ("_IDisposableWrapper",), True),
]


class ModuleTree(unittest.TestCase):
    def test_attribute_order(self):
        names = [name for name in vars(_kalvero) if not name.startswith("__")]
        self.assertEqual(names, ["get_pyinstaller_hook_dirs", "_FieldDescrType", "_MixMethodDescrType",
                                 "BlackWhiteConversionMode", "CommentsPositions",
                                 "ConvertFormat", "HandoutViewType", "ImagePixelFormat", "NotesPositions",
                                 "PdfComplianceLevel", "PicturesCompressionLevel", "TextExtractionMode",
                                 "TiffCompressionTypes", "ConverterOptions", "HandoutViewOptions",
                                 "HtmlConverterOptions", "ImageConverterOptions", "NotesCommentsViewOptions",
                                 "PdfConverterOptions", "PresentationConverter", "PresentationMerger",
                                 "PresentationTextExtractor", "PresentationToHtmlConverter",
                                 "PresentationToJpegConverter", "PresentationToPdfConverter",
                                 "PresentationToPngConverter", "PresentationToSvgConverter",
                                 "PresentationToTiffConverter", "SlideText", "SlidesViewOptions",
                                 "SvgConverterOptions", "TiffConverterOptions", "_tamrix", "_ModuleVersionType",
                                 "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"])
        self.assertEqual(_kalvero.__package__, "_kalvero")

    def test_interop_types_with_markers_and_interface_sets(self):
        interop = _kalvero._tamrix._interop
        self.assertEqual([name for name in vars(interop) if not name.startswith("__")],
                         [name for name, _, _ in INTEROP_TYPES])
        for name, interfaces, markers in INTEROP_TYPES:
            with self.subTest(type=name):
                cls = getattr(interop, name)
                own = vars(cls)
                self.assertEqual(cls.__module__ + "." + cls.__qualname__, "_kalvero._tamrix._interop." + name)
                expected = {getattr(interop, i) for i in interfaces}
                if interfaces:
                    self.assertEqual(own["_additional_interfaces"], expected)
                    self.assertEqual(own["_implicit_interfaces"], expected)
                    self.assertIsNot(own["_additional_interfaces"], own["_implicit_interfaces"])
                else:
                    self.assertNotIn("_additional_interfaces", own)
                    self.assertNotIn("_implicit_interfaces", own)
                if markers:
                    self.assertIsNone(own["_kalvero_clr_host"])
                    self.assertIsNone(own["_kalvero_clr_castable_obj"])
                else:
                    self.assertNotIn("_kalvero_clr_host", own)
                    self.assertNotIn("_kalvero_clr_castable_obj", own)
                with self.assertRaises(TypeError):
                    type("Derived", (cls,), {})

    def test_sub_modules_are_attributes_only(self):
        tamrix = _kalvero._tamrix
        self.assertEqual(tamrix.__name__, "_kalvero._tamrix")
        self.assertEqual(tamrix._interop.__name__, "_kalvero._tamrix._interop")
        self.assertEqual(tamrix._generic.__name__, "_kalvero._tamrix._generic")
        for dotted in ("_kalvero._tamrix", "_kalvero._tamrix._interop", "kalvero._kalvero._tamrix"):
            with self.subTest(name=dotted):
                self.assertNotIn(dotted, sys.modules)
                with self.assertRaises(ImportError):
                    importlib.import_module(dotted)

    def test_pyinstaller_hook_dirs(self):
        folder = os.path.dirname(_kalvero.__file__)
        expected = [os.path.join(folder, "__pyinstaller")] + [
            os.path.join(folder, name, "__pyinstaller") for name in ("_kalvero", "lumbra", "ostrix", "tidwel", "vestra")]
        self.assertEqual(_kalvero.get_pyinstaller_hook_dirs(), expected)
        self.assertEqual(_kalvero.get_pyinstaller_hook_dirs.__doc__,
                         "Function required by PyInstaller. Returns paths to module\n"
                         "PyInstaller hooks. Not intended to be called explicitly.\n\n")
        with self.assertRaises(TypeError):
            _kalvero.get_pyinstaller_hook_dirs(1)


class ClassMarkers(unittest.TestCase):
    def test_marker_kinds(self):
        class Plain:
            pass

        class ValueWrapper:
            _kalvero_clr_host = ...

        class Derived(ValueWrapper):
            pass

        class Other:
            _kalvero_clr_host = 0

        self.assertIsNone(fixture.clr_host_marker(Plain()))
        self.assertIsNone(fixture.clr_host_marker(Derived()))  # inherited markers do not count
        self.assertIsNone(fixture.clr_host_marker(Other()))
        self.assertEqual(fixture.clr_host_marker(ValueWrapper()), 1)

    def test_interface_sets_are_read_from_the_own_dictionary(self):
        interop = _kalvero._tamrix._interop
        self.assertTrue(fixture.implicit_interface(interop._IListWrapper, interop._IColWrapper))
        self.assertFalse(fixture.implicit_interface(interop._IListWrapper, interop._IListWrapper))
        self.assertFalse(fixture.implicit_interface(interop._ShlBufferView, interop._IColWrapper))

        class SetSubclass(set):
            pass

        class Listed:
            _implicit_interfaces = SetSubclass({1})

        class Frozen:
            _implicit_interfaces = frozenset({1})

        class Unhashable:
            _implicit_interfaces = {1}

        self.assertTrue(fixture.implicit_interface(Listed, 1))
        self.assertFalse(fixture.implicit_interface(Frozen, 1))
        self.assertFalse(fixture.implicit_interface(Unhashable, []))  # the failed test is cleared


if __name__ == "__main__":
    unittest.main()
