"""The sibling stand-ins' capsule entries, settings and BytesAsStream, driven directly (the
entries through ctypes), so that a fault of a stand-in is not taken for one of _kalvero."""

import ctypes
import io
import sys
import unittest

from support import run_python

# Loads kalvero.<name> from the staged tree without the package, whose import runs _kalvero's
# checks of the siblings: a setting that _kalvero refuses must not hide the sibling itself.
LOAD_SIBLING = """
import importlib.machinery, importlib.util, os, sys
def load_sibling(name):
    found = importlib.machinery.PathFinder.find_spec(
        "kalvero." + name, [os.path.join(entry, "kalvero") for entry in sys.path])
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module
"""
exec(LOAD_SIBLING)
lumbra, ostrix, tidwel, vestra = map(load_sibling, ("lumbra", "ostrix", "tidwel", "vestra"))

_api = ctypes.pythonapi
_api.PyCapsule_GetPointer.restype = ctypes.c_void_p
_api.PyCapsule_GetPointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
_pointer_size = ctypes.sizeof(ctypes.c_void_p)
_object, _handle = ctypes.py_object, ctypes.c_size_t
_color_value_p, _handle_p = ctypes.POINTER(ctypes.c_uint64), ctypes.POINTER(_handle)


def capsule_entry(module, attribute, index, *signature):
    """Entry index of the table in module.attribute, a capsule named by its full dotted name;
    signature: the result type, then the argument types."""
    name = ("%s.%s" % (module.__name__, attribute)).encode()
    table = _api.PyCapsule_GetPointer(getattr(module, attribute), name)
    entry = ctypes.c_void_p.from_address(table + index * _pointer_size).value
    return ctypes.PYFUNCTYPE(*signature)(entry)


build_cast_result = capsule_entry(tidwel, "_C_APIF", 0, _object, ctypes.c_int32, ctypes.c_void_p)
convert_to_color = capsule_entry(lumbra, "_C_APITV1_Color", 0, ctypes.c_int, _object, _color_value_p)
make_color = capsule_entry(lumbra, "_C_APITV1_Color", 1, _object, _color_value_p)
wrap_handle_as_object = capsule_entry(ostrix, "_C_APIT_Object", 1, _object, _handle)
convert_to_object_handle = capsule_entry(ostrix, "_C_APIT_Object", 2, ctypes.c_int, _object, _handle_p)
wrap_handle_as_enum = capsule_entry(ostrix, "_C_APIT_Enum", 1, _object, _handle)
wrap_handle_as_type = capsule_entry(ostrix, "_C_APIT_Type", 1, _object, _handle)


def object_handle(obj):
    handle = _handle(0)
    return convert_to_object_handle(obj, ctypes.byref(handle)), handle.value


class CapsuleEntryTest(unittest.TestCase):
    def test_cast_result_keeps_code_and_value(self):
        value = object()
        refs = sys.getrefcount(value)
        result = build_cast_result(7, id(value))
        self.assertEqual((result.code, result.has_value, bool(result)), (7, True, True))
        self.assertIs(result.value, value)
        del result
        self.assertEqual(sys.getrefcount(value), refs)
        empty = build_cast_result(0, None)
        self.assertEqual((empty.code, empty.has_value, empty.value, bool(empty)),
                         (0, False, None, False))
        self.assertEqual(repr(empty), "<kalvero.tidwel.CastResult code=0>")

    def test_color_converter_and_maker_round_trip(self):
        color_value = ctypes.c_uint64(0)
        self.assertEqual(convert_to_color(lumbra.Color(0xFF102030), ctypes.byref(color_value)), 1)
        self.assertEqual(color_value.value, (1 << 32) | 0xFF102030)
        made = make_color(ctypes.byref(color_value))
        self.assertEqual((made, repr(made)), (lumbra.Color(0xFF102030), "Color(0xFF102030)"))
        self.assertIsNone(make_color(ctypes.byref(ctypes.c_uint64(0))))
        with self.assertRaisesRegex(ValueError, "state 2"):
            make_color(ctypes.byref(ctypes.c_uint64(2 << 32)))
        with self.assertRaisesRegex(TypeError, r"^can't build Color from 'int'$"):
            convert_to_color(0xFF102030, ctypes.byref(color_value))

    def test_color_argb_must_fit_32_bits(self):
        self.assertEqual(lumbra.Color(argb=2 ** 32 - 1).argb, 2 ** 32 - 1)
        for argb in (-1, 2 ** 32):
            with self.subTest(argb=argb), self.assertRaises(OverflowError):
                lumbra.Color(argb)

    def test_wrappers_take_the_handle_and_a_null_is_none(self):
        # Made-up handles: this process never loads the runtime stand-in, so freeing releases none.
        for wrap, cls in ((wrap_handle_as_object, ostrix.Object), (wrap_handle_as_enum, ostrix.Enum),
                          (wrap_handle_as_type, ostrix.Type)):
            with self.subTest(cls=cls.__name__):
                self.assertIsNone(cls.__dict__["_kalvero_clr_host"])
                self.assertIsNone(wrap(0))
                wrapper = wrap(5)
                self.assertIs(type(wrapper), cls)
                self.assertEqual(repr(wrapper), "<%s.%s handle=5>" % (cls.__module__, cls.__name__))
                self.assertEqual(object_handle(wrapper), (1, 5))

    def test_object_converter_refuses_classes_that_only_carry_the_marker(self):
        # Each layout puts something other than a handle right after the header on some version:
        # the instance dictionary, the weak-reference list, a slot, or nothing at all.
        class Plain:
            _kalvero_clr_host = None

        class Slotted:
            __slots__ = ("a",)
            _kalvero_clr_host = Ellipsis

        class Bare:
            __slots__ = ()
            _kalvero_clr_host = None

        class Error(Exception):
            _kalvero_clr_host = None

        class Integer(int):
            _kalvero_clr_host = None

        for obj in (Plain(), Slotted(), Bare(), Error(), Integer(5), 5, None, ostrix.Object):
            with self.subTest(type=type(obj).__name__):
                self.assertEqual(object_handle(obj), (0, 0))


class SettingsTest(unittest.TestCase):
    def test_versions_and_omissions(self):
        show = LOAD_SIBLING + (
            "m = load_sibling('{0}'); print(repr(getattr(m, 'VERSION', None)), "
            "repr(getattr(m, '_BACKWARD_COMPATIBILITY_THRESHOLD', None)), hasattr(m, '{1}'))")
        cases = [
            ("tidwel", "_C_APIF", {"KALVERO_STANDIN_TIDWEL_VERSION": "24.5.2.9"},
             "<kalvero.tidwel._ModuleVersionType: 24.5.2.9> "
             "<kalvero.tidwel._ModuleVersionType: 22.6.0.0> True"),
            ("lumbra", "_C_APITV1_Color", {"KALVERO_STANDIN_LUMBRA_THRESHOLD": "-2147483648.0.0.07"},
             "<kalvero.lumbra._ModuleVersionType: 24.5.3.0> "
             "<kalvero.lumbra._ModuleVersionType: -2147483648.0.0.07> True"),
            ("ostrix", "_C_APIT_Enum",
             {"KALVERO_STANDIN_OSTRIX_VERSION": "str:24.5.3.0",
              "KALVERO_STANDIN_OSTRIX_OMIT": "_BACKWARD_COMPATIBILITY_THRESHOLD,_C_APIT_Enum"},
             "'24.5.3.0' None False"),
            ("vestra", "BytesAsStream", {"KALVERO_STANDIN_VESTRA_OMIT": "BytesAsStream"},
             "'24.5.3.0' '22.6.0.0' False"),
        ]
        for name, attribute, settings, expected in cases:
            with self.subTest(name=name, settings=settings):
                child = run_python(show.format(name, attribute), **settings)
                self.assertEqual((child.stdout.strip(), child.returncode), (expected, 0), child.stderr)

    def test_a_malformed_version_fails_the_import_naming_the_variable(self):
        for name in ("lumbra", "ostrix", "tidwel", "vestra"):
            for value in ("24.5.3", "24.5.3.0 ", "1.2.3.2147483648", "+1.2.3.4", "24..5.3"):
                with self.subTest(name=name, value=value):
                    variable = "KALVERO_STANDIN_%s_THRESHOLD" % name.upper()
                    child = run_python(LOAD_SIBLING + "load_sibling(%r)" % name, **{variable: value})
                    self.assertNotEqual(child.returncode, 0)
                    self.assertIn("ValueError: " + variable, child.stderr)


class BytesAsStreamTest(unittest.TestCase):
    """The calls the stream services make, answered as an in-memory byte buffer of io answers."""

    def exercise(self, stream):
        answers = [stream.write(b"0123456789"), stream.seek(4), stream.tell(), stream.read(3)]
        target = bytearray(4)
        with memoryview(target) as view:
            answers += [stream.readinto(view), bytes(target), stream.readinto(view)]
        answers += [stream.seek(0, 2), stream.seek(-2, 1), stream.seek(12), stream.write(b"ab"),
                    stream.getvalue(), stream.truncate(3), stream.tell(), stream.getvalue()]
        answers += [stream.readable(), stream.writable(), stream.seekable(), stream.flush(),
                    stream.closed]
        stream.close()
        answers.append(stream.closed)
        for method in (stream.read, stream.tell, stream.readable, stream.getvalue):
            with self.assertRaises(ValueError):
                method()
        return answers

    def test_answers_as_an_in_memory_byte_buffer(self):
        self.assertEqual(self.exercise(vestra.BytesAsStream()), self.exercise(io.BytesIO()))

    def test_is_no_io_stream(self):
        stream = vestra.BytesAsStream(b"abc")
        self.assertNotIsInstance(stream, (io.RawIOBase, io.BufferedIOBase))
        self.assertEqual(stream.read(), b"abc")

    def test_truncate_grows_with_zeros_as_a_file_does(self):
        stream = vestra.BytesAsStream(b"abc")
        self.assertEqual((stream.truncate(5), stream.tell(), stream.getvalue()), (5, 0, b"abc\0\0"))


if __name__ == "__main__":
    unittest.main()
