"""Every public entry of the module (each constructor, property and method of each type, found by
introspection, so that types added later are swept too) called with a table of hostile values:
each call ends in a value or a Python exception, never in a crash, a SystemError or a leaked
handle."""

import array
import enum
import gc
import math
import os
import tempfile
import unittest

import ctypes

import kalvero
from kalvero import _kalvero, vestra

import _fixture_wrappers as fx
from support import control

# Keywords that `process` overloads take, in every wrong combination the sweep tries.
PROCESS_KEYWORDS = ["input_file_name", "output_file_name", "input_file_names", "input_stream", "output_stream",
                    "convert_format", "text_extraction_mode", "options"]


def lying(**methods):
    """An object of a class with these special methods."""
    return type("Lying", (), methods)()


def raising(*args, **kwargs):
    raise ValueError("hostile")


class MarkedDict(dict):
    _kalvero_clr_host = None


class MarkedFloat(float):
    __slots__ = ()
    _kalvero_clr_host = None


class MarkedValue:
    __slots__ = ()
    _kalvero_clr_host = ...


class Index(int):
    pass


class Text(str):
    pass


class Other(enum.IntEnum):
    PPTX = 1


def hostile_values(samples):
    """About a hundred values no entry expects; `samples` adds live objects of the module."""
    released = memoryview(b"released")
    released.release()
    values = [
        None, True, False, 0, 1, -1, 2 ** 31 - 1, 2 ** 31, -2 ** 31 - 1, 2 ** 32, 2 ** 63, 2 ** 64, -2 ** 64, 10 ** 100,
        0.0, -0.0, 0.5, 2.0, math.nan, math.inf, -math.inf, 1e308, 5e-324, 1j,
        "", "x", "\0", "in\0.kpres", "\ud800", "\udfff", "a\udc80b", "\U0001F600", "é" * 3, " ", "/", ".",
        "/nonexistent/folder/in.kpres", "\\", "x" * 10 ** 7,
        b"", b"abc", b"\0", bytearray(b"abc"), memoryview(b"abc"), released, memoryview(b"abcdef")[::2],
        memoryview(array.array("d", [1.0, 2.0])), array.array("b"),
        (), (None,), ("a", "b"), [], [None], ["a", 5], [["nested"]], {}, {"a": 1}, set(), frozenset({1}),
        range(3), iter([]), (x for x in ()), slice(None, None, "99.0.0.0"), iter(range(7)),
        object(), type, int, str, Exception("x"), os, Ellipsis, NotImplemented, print, lambda *a: None,
        Index(5), Index(2 ** 40), Text("x"), Text(""), MarkedDict(a=1), MarkedFloat(5e-324), MarkedValue(),
        type("Marked", (), {"_kalvero_clr_host": None})(),
        Other.PPTX, enum.Enum("Plain", "A B").A,
        lying(__index__=raising), lying(__index__=lambda self: 2 ** 64), lying(__index__=lambda self: "1"),
        lying(__int__=lambda self: 1), lying(__float__=raising), lying(__float__=lambda self: math.nan),
        lying(__str__=raising), lying(__str__=lambda self: 5), lying(__fspath__=raising),
        lying(__eq__=raising, __hash__=raising), lying(__bool__=raising),
        lying(__len__=raising, __getitem__=raising), lying(__len__=lambda self: -1, __getitem__=raising),
        lying(__len__=lambda self: 2 ** 40, __getitem__=lambda self, i: (_ for _ in ()).throw(IndexError(i))),
        lying(__len__=lambda self: 3, __getitem__=lambda self, i: 5 if i < 3 else (_ for _ in ()).throw(IndexError)),
        lying(__len__=lambda self: 1, __getitem__=lambda self, i: "in.kpres"),  # never an IndexError
        lying(__iter__=raising), lying(__getattr__=raising),
        lying(read=raising, write=raising, readinto=raising, seek=raising, tell=raising, closed=True),
        vestra.BytesAsStream(b"kpres 1\nslide\n"),
    ]
    for enumeration in (_kalvero.ConvertFormat, _kalvero.TextExtractionMode, _kalvero.CommentsPositions,
                        _kalvero.ImagePixelFormat, _kalvero.PdfComplianceLevel):
        values += [list(enumeration)[0], list(enumeration)[-1]]
    return values + samples


def net_made(net):
    """Objects of the wrapper types that only .NET makes, by type: collections of every kind, a
    .NET stream, an enumerator and a text extraction's typed array."""
    net.standin_control_new_collection.restype = ctypes.c_size_t
    net.standin_control_new_collection.argtypes = [ctypes.c_char_p, ctypes.py_object]
    net.standin_control_new_stream.restype = ctypes.c_size_t
    net.standin_control_new_stream.argtypes = [ctypes.py_object, ctypes.c_int32, ctypes.c_int32, ctypes.c_int32]
    interop = _kalvero._tamrix._interop
    kinds = [("List", interop._IListWrapper), ("List", interop._ColBaseWrapper), ("ArrayList", interop._ArrListWrapper),
             ("Array", interop._ArrayWrapper), ("StringArray", interop._ArrayWrapper),
             ("ReadOnlyCollection", interop._IColWrapper), ("ReadOnlyCollection", interop._RoColBaseWrapper),
             ("Enumerable", interop._IterableWrapper), ("List", interop._IDisposableWrapper)]
    made = {}
    for kind, type_ in kinds:
        items = ["a", "b"] if kind == "StringArray" else [3, "b", None, 1.5]
        made.setdefault(type_, []).append(fx.wrap(net.standin_control_new_collection(kind.encode(), items), type_))
    made[interop._IterWrapper] = [iter(made[interop._IterableWrapper][0])]
    made[interop._StreamWrapper] = [fx.wrap(net.standin_control_new_stream(b"kpres 1\nslide\n", 1, 1, 1),
                                            interop._StreamWrapper)]
    return made


def entries(cls):
    """(name, kind) of the public entries of a type: "property", or "method"."""
    found = {}
    is_enumeration = isinstance(cls, enum.EnumMeta)
    for klass in reversed(cls.__mro__):
        if klass is object or (is_enumeration and klass is not cls):
            continue
        for name, value in vars(klass).items():
            if name.startswith("__") or (is_enumeration and not type(value).__name__.endswith("MethodDescrType")):
                continue
            if hasattr(value, "__set__") and hasattr(value, "__get__"):
                found[name] = "property"
            elif callable(value) or hasattr(value, "__get__"):
                found[name] = "method"
    return sorted(found.items())


def shown(args, kwargs):
    """The arguments of a call, for a failure's report; a repr that fails shows as its type."""
    def text(value):
        try:
            return repr(value)[:40]
        except Exception:
            return f"<{type(value).__name__}>"
    return "(" + ", ".join([text(a) for a in args] + [f"{k}={text(v)}" for k, v in kwargs.items()]) + ")"


class HostileSweep(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kalvero-sweep-")
        cls.input = os.path.join(cls.folder.name, "in.kpres")
        with open(cls.input, "w") as source:
            source.write("kpres 1\nslide\ntext: Hello\n")
        cls.output = os.path.join(cls.folder.name, "out.kpres")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        self.failures = []
        self.calls = 0

    def attempt(self, label, call, *args, **kwargs):
        self.calls += 1
        try:
            call(*args, **kwargs)
        except SystemError as error:
            self.failures.append(f"{label}{shown(args, kwargs)}: SystemError {error}")
        except Exception:
            pass

    def test_every_entry_takes_every_hostile_value(self):
        types = []
        for module in (_kalvero, _kalvero._tamrix._interop, _kalvero._tamrix._generic):
            types += [value for name, value in sorted(vars(module).items())
                      if isinstance(value, type) and not name.startswith("__")]
        self.assertGreaterEqual(len(types), 40)
        net = control()
        gc.collect()
        live = net.standin_control_live_objects()
        instances = {}
        for cls in types:
            made = []
            for make in (cls, lambda: cls.__new__(cls), lambda: list(cls)[0]):
                try:
                    made.append(make())
                except Exception:
                    pass
            instances[cls] = made
        for cls, made in net_made(net).items():
            instances[cls] += made
        extracted = _kalvero.PresentationTextExtractor.process(self.input, _kalvero.TextExtractionMode.ARRANGED)
        instances[type(extracted)].append(extracted)
        instances[type(iter(extracted))].append(iter(extracted))
        samples = [obj for made in instances.values() for obj in made[:1]]
        samples.append(_kalvero.PdfConverterOptions().get_type())
        values = hostile_values(samples)
        short = [v for v in values if not (isinstance(v, str) and len(v) > 1000)]
        cwd = os.getcwd()
        os.chdir(self.folder.name)
        try:
            for cls in types:
                # A container fed a long str would take it item by item.
                contains = cls.__module__ != "kalvero" and not cls.__name__.startswith("_ModuleVersion")
                self.sweep_type(cls, instances[cls], short if contains else values, short)
        finally:
            os.chdir(cwd)
        del instances, samples, values, short, made, extracted
        gc.collect()
        self.assertEqual(self.failures, [])
        self.assertEqual(net.standin_control_live_objects(), live, "handles leaked by the sweep")
        self.assertGreater(self.calls, 50000)

    def sweep_type(self, cls, made, values, short):
        name = cls.__qualname__
        for value in values:
            self.attempt(name, cls, value)
            self.attempt(name, cls, x=value)
        self.attempt(name, cls)
        for obj in made:
            for value in values:
                self.attempt(f"{name} ==", lambda: obj == value)
                self.attempt(f"!= {name}", lambda: value != obj)
            self.attempt(f"hash({name})", hash, obj)
            self.attempt(f"repr({name})", repr, obj)
        for entry, kind in entries(cls):
            label = f"{name}.{entry}"
            if kind == "property":
                for obj in made:
                    self.attempt(label, getattr, obj, entry)
                    self.attempt(f"del {label}", delattr, obj, entry)
                    for value in values:
                        self.attempt(f"setattr {label}", setattr, obj, entry, value)
                continue
            callers = [getattr(cls, entry)] + [getattr(obj, entry) for obj in made if hasattr(obj, entry)]
            if entry == "process":
                self.sweep_process(label, callers[0], short)
                continue
            for call in callers:
                self.attempt(label, call)
                self.attempt(label, call, bogus=None)
                for value in values:
                    self.attempt(label, call, value)
                    self.attempt(label, call, value, value)

    def sweep_process(self, label, process, values):
        good = [self.input, self.output]
        for value in values:
            shapes = [(value,), (value, value), (value, self.output), (self.input, value),
                      (self.input, self.output, value), (self.input, value, self.output)]
            for args in shapes:
                self.attempt(label, process, *args)
            for keyword in PROCESS_KEYWORDS:
                self.attempt(label, process, **{keyword: value})
                self.attempt(label, process, *good, **{keyword: value})
            self.attempt(label, process, input_file_name=value, output_file_name=self.output)
            self.attempt(label, process, input_file_names=value, output_file_name=self.output)


if __name__ == "__main__":
    unittest.main()
