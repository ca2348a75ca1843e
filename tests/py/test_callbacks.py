"""The callbacks the module hands to .NET at start-up, called as the stand-in .NET side calls them:
through the control API of the interop stand-in, or, where Python cannot make the call as .NET
does, by the fixture at the address the module registered."""

import contextlib
import ctypes
import io
import sys
import traceback
import unittest
import weakref

import kalvero  # noqa: F401  (starts the stand-in .NET side, which keeps the registered callbacks)
import _fixture_converters as fixture
from support import INTEROP_ASSEMBLY, run_json

STANDIN = ctypes.PyDLL(INTEROP_ASSEMBLY)


class StringView(ctypes.Structure):
    _fields_ = [("length", ctypes.c_int32), ("char_width", ctypes.c_int32), ("data", ctypes.c_void_p)]


def entry(name, restype, *argtypes):
    """A fresh binding of a control function (each may want its own result type)."""
    function = STANDIN[name]
    function.restype, function.argtypes = restype, argtypes
    return function


def registered(setter):
    return entry("standin_control_registered", ctypes.c_void_p, ctypes.c_char_p)(setter.encode())


def units_of(units):
    return None if units is None else (ctypes.c_uint16 * max(len(units), 1))(*units)


def char_width(text):
    top = max(map(ord, text), default=0)
    return 1 if top < 0x100 else 2 if top < 0x10000 else 4


raise_dotnet = entry("standin_control_raise", ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p)
raise_texts = entry("standin_control_raise_texts", ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p)
build_str = entry("standin_control_build_str", ctypes.py_object, ctypes.c_void_p, ctypes.c_int32)
build_bytearray = entry("standin_control_build_bytearray", ctypes.py_object, ctypes.c_char_p, ctypes.c_int32)
incref = entry("standin_control_incref", None, ctypes.c_void_p)
decref = entry("standin_control_decref", None, ctypes.c_void_p)


@contextlib.contextmanager
def unraisable_reports():
    """Collects what reaches the unraisable-exception hook, as the default hook writes it."""
    reports = io.StringIO()
    saved_stderr, saved_hook = sys.stderr, getattr(sys, "unraisablehook", None)
    sys.stderr = reports
    if saved_hook is not None:  # 3.8 and later
        sys.unraisablehook = lambda report: reports.write(
            f"Exception ignored in: {report.object!r}\n{report.exc_type.__name__}: {report.exc_value}\n")
    try:
        yield reports
    finally:
        sys.stderr = saved_stderr
        if saved_hook is not None:
            sys.unraisablehook = saved_hook


class ProxyErrors(unittest.TestCase):
    def test_dotnet_exception_becomes_runtime_error(self):
        for exception_type, message in [("System.IO.IOException", "disk full"),
                                        ("System.ArgumentException", "Zeichen ü € 😀 ungültig")]:
            with self.subTest(exception_type=exception_type):
                with self.assertRaises(RuntimeError) as caught:
                    raise_dotnet(exception_type.encode(), message.encode())
                self.assertIs(type(caught.exception), RuntimeError)
                self.assertEqual(str(caught.exception), f"Proxy error({exception_type}): {message}")

    def test_missing_texts_and_their_release(self):
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(<unknown>\): <unknown>$"):
            raise_texts(None, None)

        # The callback consumes what it is given: the reference handed over is gone afterwards.
        text = "".join(["System.", "Exception"])
        before = sys.getrefcount(text)
        incref(id(text))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.Exception\): <unknown>$"):
            raise_texts(id(text), None)
        self.assertEqual(sys.getrefcount(text), before)

    def test_texts_are_read_by_their_characters(self):
        class Text(str):
            def __str__(self):
                return "asked __str__"

        class Named:
            def __str__(self):
                return "Named.__str__"

        cases = [
            (Text("System.IO.IOException"), Text("disk full"), "Proxy error(System.IO.IOException): disk full"),
            ("System.Exception", Named(), "Proxy error(System.Exception): Named.__str__"),
            (42, None, "Proxy error(42): <unknown>"),
        ]
        for first, second, wanted in cases:
            with self.subTest(wanted=wanted):
                addresses = []
                for text in (first, second):
                    if text is not None:
                        incref(id(text))  # handed over: the callback consumes it
                    addresses.append(None if text is None else id(text))
                with self.assertRaises(RuntimeError) as caught:
                    raise_texts(*addresses)
                self.assertEqual(str(caught.exception), wanted)


class CatchAndClearError(unittest.TestCase):
    def test_nothing_pending(self):
        catch = entry("standin_control_catch_and_clear_error", ctypes.c_int32,
                      ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(StringView))
        text, view = ctypes.c_void_p(0x1234), StringView(5, 6, 0x10)
        self.assertEqual(catch(ctypes.byref(text), ctypes.byref(view)), -1)
        self.assertEqual((text.value, view.length, view.char_width, view.data), (0x1234, 5, 6, 0x10))

    def test_the_formatted_exception(self):
        def fail(message):
            raise ValueError(message)

        raised = []
        for message in ["bad value", "zu teuer: 5 €"]:
            try:
                fail(message)
            except ValueError as error:
                raised.append(error)
        never_raised = KeyError("k")

        address = registered("SetCatchAndClearErrorCallback")
        for error in raised + [never_raised]:
            with self.subTest(error=error):
                result, text, length, width, data, left = fixture.catch_and_clear_error(address, error)
                self.assertEqual(result, 0)
                self.assertIsNone(left)
                self.assertEqual(text, "".join(traceback.format_exception(type(error), error, error.__traceback__)))
                self.assertTrue(text.endswith(f"{type(error).__name__}: {error}\n"))
                self.assertEqual((length, width), (len(text), char_width(text)))
                self.assertEqual(ctypes.string_at(data, length * width),
                                 text.encode({1: "latin-1", 2: "utf-16-le", 4: "utf-32-le"}[width]))

    def test_without_the_traceback_module(self):
        got = run_json(f"""
import io, json, sys
import kalvero, _fixture_converters as fixture
import ctypes
standin = ctypes.PyDLL({INTEROP_ASSEMBLY!r})
standin.standin_control_registered.restype = ctypes.c_void_p
address = standin.standin_control_registered(b"SetCatchAndClearErrorCallback")

reports = io.StringIO()
sys.stderr = reports
if hasattr(sys, "unraisablehook"):
    sys.unraisablehook = lambda report: reports.write(
        f"Exception ignored in: {{report.object!r}}\\n{{report.exc_type.__name__}}: {{report.exc_value}}\\n")
sys.modules["traceback"] = None

def fail():
    raise ValueError("bad value")
try:
    fail()
except ValueError as error:
    raised = error
class Outer:
    class Inner(Exception):
        pass

results = []
for error in (raised, Outer.Inner("plain")):
    result, text, length, width, data, left = fixture.catch_and_clear_error(address, error)
    results.append([result, text, length == len(text), repr(left)])
print(json.dumps({{"results": results, "reports": reports.getvalue()}}))
""")
        (first, second) = got["results"]
        self.assertEqual(first[0], 0)
        self.assertRegex(first[1], r"\AValueError: bad value\n<traceback object at 0x[0-9a-fA-F]+>\Z")
        self.assertEqual(first[2:], [True, "None"])
        # Never raised, so no traceback: the name and the message only.
        self.assertEqual(second, [0, "Outer.Inner: plain", True, "None"])
        # Each failed import went to the hook.
        import_failure = ("Exception ignored in: 'FormatCallbackException'\n"
                          "ModuleNotFoundError: import of traceback halted; None in sys.modules\n")
        self.assertEqual(got["reports"].count(import_failure), 2, got["reports"])


class Builders(unittest.TestCase):
    STR_CASES = [([0x48, 0x69], 2, "Hi"), (None, 0, ""), ([0x41], 0, ""),
                 ([0xFEFF, 0x41], 2, "\ufeffA"), ([0xD83D, 0xDE00, 0x21], 3, "😀!")]
    STR_ERRORS = [(None, 3, "no UTF-16 text given for 3 code units"),
                  ([0x41], -1, "negative count of UTF-16 code units: -1")]

    def test_build_py_str(self):
        for units, count, text in self.STR_CASES:
            with self.subTest(units=units, count=count):
                self.assertEqual(build_str(units_of(units), count), text)
        for units, count, message in self.STR_ERRORS:
            with self.subTest(units=units, count=count):
                with self.assertRaises(ValueError) as caught:
                    build_str(units_of(units), count)
                self.assertEqual(str(caught.exception), message)

    def test_build_py_str_unraisable(self):
        build = entry("standin_control_build_str_unraisable", ctypes.py_object, ctypes.c_void_p, ctypes.c_int32)
        self.assertEqual(build(units_of([0x48, 0x69]), 2), "Hi")
        # A null result, nothing pending (PyDLL would raise it), and the error in the hook.
        failing = entry("standin_control_build_str_unraisable", ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32)
        for units, count, message in self.STR_ERRORS:
            with self.subTest(units=units, count=count), unraisable_reports() as reports:
                self.assertIsNone(failing(units_of(units), count))
                self.assertEqual(reports.getvalue(), f"Exception ignored in: 'FormatCallbackException'\n"
                                                     f"ValueError: {message}\n")

    def test_build_py_bytearray(self):
        made = build_bytearray(b"\x01\x00\x03", 3)
        self.assertEqual((type(made), made), (bytearray, bytearray(b"\x01\x00\x03")))
        self.assertEqual(build_bytearray(None, 0), bytearray())
        with self.assertRaisesRegex(ValueError, "^no bytes given for a bytearray of 3 bytes$"):
            build_bytearray(None, 3)
        with self.assertRaises(SystemError):  # CPython's own refusal of a negative size
            build_bytearray(b"a", -1)

    def test_build_u16_string(self):
        address = registered("SetU16StrBuilderCallback")
        self.assertEqual(fixture.build_u16_string(address, [0x41, 0xD83D, 0xDE00, 0xFEFF]), [0x41, 0xD83D, 0xDE00, 0xFEFF])
        self.assertEqual(fixture.build_u16_string(address, [0x41, 0x42], 1), [0x41])
        self.assertEqual(fixture.build_u16_string(address, None, 0), [])
        self.assertIsNone(fixture.build_u16_string(address, None, 3))
        self.assertIsNone(fixture.build_u16_string(address, [0x41], -1))


class ObjectApi(unittest.TestCase):
    def test_none_and_references(self):
        self.assertEqual(entry("standin_control_get_none", ctypes.c_void_p)(), id(None))

        class Held:
            pass

        held = Held()
        address, gone = id(held), weakref.ref(held)
        incref(address)
        del held
        self.assertIsNotNone(gone())
        decref(address)  # the last reference: destroyed
        self.assertIsNone(gone())

        incref(None)
        decref(None)


if __name__ == "__main__":
    unittest.main()
