"""The descriptor and method-object types, on the fixture type `Sample` whose entry functions answer
with what they were called with: (entry name, self, argument[s]), "<null>" for a null pointer."""

import enum
import gc
import sys
import unittest
import weakref

import _fixture_descriptors as fixture
from _fixture_descriptors import Sample

NULL = "<null>"
OWNER = "_fixture_descriptors.Sample"


class Sub(Sample):
    pass


def descr(name):
    return Sample.__dict__[name]


FieldDescr = type(descr("field"))
MixMethodDescr = type(descr("mixed"))
InstanceMethodDescr = type(descr("noargs"))
StaticMethodDescr = type(descr("static_one"))
MethodObject = type(Sample.static_one)


def rotated(address):
    """The pointer hash worked out independently: low 32 bits rotated right by 4, signed."""
    bits = address & 0xFFFFFFFF
    value = ((bits >> 4) | (bits << 28)) & 0xFFFFFFFF
    value = value - (1 << 32) if value >= 1 << 31 else value
    return -2 if value == -1 else value


class Types(unittest.TestCase):
    TYPES = [(FieldDescr, "_FieldDescrType"), (MixMethodDescr, "_MixMethodDescrType"),
             (InstanceMethodDescr, "_InstanceMethodDescrType"), (StaticMethodDescr, "_StaticMethodDescrType"),
             (MethodObject, "_MethodObjectType")]

    def test_names_and_closed_types(self):
        for type_, name in self.TYPES:
            with self.subTest(name=name):
                self.assertEqual(repr(type_), f"<class '_kalvero.{name}'>")
                with self.assertRaises(TypeError):
                    type_()
                with self.assertRaises(TypeError):
                    type("Derived", (type_,), {})

    def test_non_data_descriptors_tracked_by_the_collector(self):
        for name in ("field", "mixed", "noargs", "static_one"):
            with self.subTest(name=name):
                self.assertFalse(hasattr(descr(name), "__set__"))
                self.assertTrue(gc.is_tracked(descr(name)))
        self.assertTrue(gc.is_tracked(Sample().noargs))
        instance = Sub()
        instance.noargs = "own"
        self.assertEqual(instance.noargs, "own")


class UnboundCalls(unittest.TestCase):
    def test_results(self):
        s, sub = Sample(), Sub()
        self.assertEqual(Sample.noargs(s), ("noargs", s, NULL))
        self.assertEqual(Sample.one(s, 5), ("one", s, 5))
        self.assertEqual(Sample.varargs(s, 1, 2, 3, k=4), ("varargs", s, (1, 2, 3), {"k": 4}))
        self.assertEqual(Sample.varargs(s), ("varargs", s, (), NULL))
        self.assertEqual(Sample.positional(s, 1), ("positional", s, (1,)))
        self.assertEqual(Sample.noargs(sub), ("noargs", sub, NULL))
        self.assertEqual(Sub.one(sub, 1), ("one", sub, 1))

    def test_errors(self):
        s = Sample()
        wrong = f"descriptor '{{}}' for '{OWNER}' objects doesn't apply to a 'int' object"
        cases = [
            (lambda: Sample.noargs(), "unbound method noargs() needs a 'self' argument"),
            (lambda: Sample.one(), "unbound method one() needs a 'self' argument"),
            (lambda: Sample.varargs(k=1), "unbound method varargs() needs a 'self' argument"),
            (lambda: Sample.noargs(1), wrong.format("noargs")),
            (lambda: Sample.one(1, 2), wrong.format("one")),
            (lambda: Sample.varargs(1, 2, 3), wrong.format("varargs")),
            (lambda: Sample.noargs(s, 1), "noargs() takes no arguments (1 given)"),
            (lambda: Sample.noargs(s, a=1), "noargs() takes no keyword arguments"),
            (lambda: Sample.one(s), "one() takes exactly one argument (0 given)"),
            (lambda: Sample.one(s, 1, 2), "one() takes exactly one argument (2 given)"),
            (lambda: Sample.one(s, 1, a=1), "one() takes no keyword arguments"),
            (lambda: Sample.positional(s, a=1), "positional() takes no keyword arguments"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class BoundCalls(unittest.TestCase):
    def test_results(self):
        s = Sample()
        self.assertEqual(s.noargs(), ("noargs", s, ()))
        self.assertEqual(s.noargs(**{}), ("noargs", s, ()))
        self.assertEqual(s.one(1), ("one", s, 1))
        self.assertEqual(s.varargs(1, a=2), ("varargs", s, (1,), {"a": 2}))
        self.assertEqual(s.positional(1, 2), ("positional", s, (1, 2)))
        self.assertEqual(Sample.static_noargs(), ("static_noargs", NULL, ()))
        self.assertEqual(s.static_one(3), ("static_one", NULL, 3))
        self.assertEqual(Sample.static_varargs(1, k=2), ("static_varargs", NULL, (1,), {"k": 2}))
        # An instance-method descriptor of a static entry read on the class calls without a self.
        self.assertEqual(Sample.instance_static(), ("instance_static", NULL, ()))
        self.assertEqual(s.instance_static(), ("instance_static", s, ()))

    def test_errors(self):
        s = Sample()
        cases = [
            (lambda: s.noargs(1), "noargs() takes no arguments (1 given)"),
            (lambda: s.noargs(a=1), "noargs() takes no keyword arguments"),
            (lambda: s.one(), "one() takes exactly one argument (0 given)"),
            (lambda: s.one(1, 2), "one() takes exactly one argument (2 given)"),
            (lambda: s.one(1, a=2), "one() takes no keyword arguments"),
            (lambda: s.positional(a=1), "positional() takes no keyword arguments"),
            (lambda: Sample.static_noargs(1), "static_noargs() takes no arguments (1 given)"),
            (lambda: Sample.static_one(), "static_one() takes exactly one argument (0 given)"),
            (lambda: Sample.instance_static(s), "instance_static() takes no arguments (1 given)"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class Reads(unittest.TestCase):
    def test_static_read_gives_one_object(self):
        s = Sample()
        method = Sample.static_one
        self.assertIs(type(method), MethodObject)
        self.assertIs(Sample.static_one, method)
        self.assertIs(s.static_one, method)
        self.assertIs(Sub.static_one, method)
        self.assertIs(descr("static_one").__get__(s), method)

    def test_field_read_ignores_the_object(self):
        s = Sample()
        expected = ("field", NULL, 42)
        self.assertEqual(Sample.field, expected)
        self.assertEqual(s.field, expected)
        self.assertEqual(descr("field").__get__(s), expected)
        self.assertEqual(descr("field").__get__(None, Sample), expected)

    def test_mixed_read(self):
        s = Sample()
        self.assertIs(Sample.mixed, Sample.mixed)
        self.assertEqual(Sample.mixed, "the class object")
        self.assertIs(type(s.mixed), MethodObject)
        self.assertEqual(s.mixed(5), ("mixed", s, 5))
        self.assertEqual(Sub().mixed(1)[0], "mixed")

    def test_instance_read(self):
        s = Sample()
        self.assertIs(type(s.noargs), MethodObject)
        self.assertIs(type(Sample.noargs), MethodObject)
        self.assertEqual(descr("noargs").__get__(s)(), ("noargs", s, ()))

    def test_read_errors(self):
        wrong = f"descriptor '{{}}' for '{OWNER}' objects doesn't apply to a 'int' object"
        needs_type = "descriptor '{}' needs a type, not 'int', as arg 2"
        cases = [
            (lambda: descr("noargs").__get__(1), wrong.format("noargs")),
            (lambda: descr("mixed").__get__(1, int), wrong.format("mixed")),
            (lambda: descr("field").__get__(None, 5), needs_type.format("field")),
            (lambda: descr("field").__get__(Sample(), 5), needs_type.format("field")),
            (lambda: descr("static_one").__get__(Sample(), 5), needs_type.format("static_one")),
            (lambda: descr("noargs").__get__(None, 5), needs_type.format("noargs")),
            (lambda: descr("mixed").__get__(None, 5), needs_type.format("mixed")),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class Presentation(unittest.TestCase):
    def test_reprs(self):
        s, sub = Sample(), Sub()
        cases = [
            (descr("field"), f"<attribute 'field' of '{OWNER}' objects>"),
            (descr("mixed"), f"<method 'mixed' of '{OWNER}' objects>"),
            (descr("noargs"), f"<method 'noargs' of '{OWNER}' objects>"),
            (descr("static_one"), f"<method 'static_one' of '{OWNER}' objects>"),
            (Sample.noargs, f"<extension method noargs of {OWNER} objects>"),
            (Sample.static_one, f"<extension method static_one of {OWNER} objects>"),
            (s.noargs, f"<extension method noargs of {OWNER} object at {hex(id(s))}>"),
            (sub.mixed, f"<extension method mixed of {__name__}.Sub object at {hex(id(sub))}>"),
        ]
        for item, text in cases:
            with self.subTest(text=text):
                self.assertEqual(repr(item), text)

    def test_docs(self):
        s = Sample()
        cases = [
            (descr("field"), "A class-level field."), (descr("undocumented_field"), None),
            (descr("mixed"), "Mixed."), (s.mixed, "Mixed."),
            (descr("noargs"), "Takes no arguments."), (s.noargs, "Takes no arguments."),
            (descr("one"), None), (s.one, None),  # an empty doc
            (descr("varargs"), None), (Sample.varargs, None),
            (descr("static_noargs"), "Static, no arguments."), (Sample.static_noargs, "Static, no arguments."),
        ]
        for item, doc in cases:
            with self.subTest(item=item):
                self.assertEqual(item.__doc__, doc)
        with self.assertRaises(AttributeError):
            s.noargs.__doc__ = "x"
        with self.assertRaises(AttributeError):
            descr("noargs").__doc__ = "x"


class Comparison(unittest.TestCase):
    def test_reads_are_distinct_equal_and_hash_equal(self):
        s, t = Sample(), Sample()
        first, second = s.noargs, s.noargs
        self.assertIsNot(first, second)
        self.assertTrue(first == second)
        self.assertFalse(first != second)
        self.assertEqual(hash(first), hash(second))
        self.assertNotEqual(s.noargs, t.noargs)
        self.assertTrue(s.noargs != t.noargs)
        self.assertNotEqual(s.noargs, s.one)
        self.assertEqual(Sample.noargs, Sample.noargs)
        self.assertNotEqual(Sample.noargs, s.noargs)

    def test_other_operands_and_orderings_are_not_implemented(self):
        method = Sample().noargs
        for other in (1, "noargs", method.__call__):
            with self.subTest(other=other):
                self.assertIs(method.__eq__(other), NotImplemented)
                self.assertFalse(method == other)
        for operator in ("__lt__", "__le__", "__gt__", "__ge__"):
            with self.subTest(operator=operator):
                self.assertIs(getattr(method, operator)(method), NotImplemented)
        with self.assertRaises(TypeError):
            method < method

    def test_hash_is_the_pointer_hash_of_self_and_function(self):
        s = Sample()
        function = fixture.function_address("noargs")
        self.assertEqual(hash(s.noargs), fixture.method_object_hash(id(s), function))
        self.assertEqual(hash(s.noargs), rotated(id(s)) ^ rotated(function))
        self.assertEqual(hash(Sample.noargs), rotated(function))
        self.assertEqual(hash(Sample.static_one), rotated(fixture.function_address("static_one")))

    def test_pointer_hash(self):
        # Only the low 32 bits count; the rotated value is signed; -1 becomes -2.
        cases = [(0x10, 1), (0xF, -0x10000000), (0x12345678, 0x81234567 - (1 << 32)), (0x100000010, 1),
                 (0xFFFFFFFF, -2), (0xFFFFFFEF, -2), (0, 0)]
        for address, expected in cases:
            with self.subTest(address=hex(address)):
                self.assertEqual(fixture.pointer_hash(address), expected)
                self.assertEqual(fixture.pointer_hash(address), rotated(address))
        # Combined: 1 ^ -2 is -1, which becomes -2; no self counts as 0.
        self.assertEqual(fixture.method_object_hash(0x10, 0xFFFFFFEF), -2)
        self.assertEqual(fixture.method_object_hash(0, 0x10), 1)


class Lifetime(unittest.TestCase):
    def test_weak_references_to_method_objects(self):
        method = Sample().noargs
        called = []
        reference = weakref.ref(method, called.append)
        self.assertIs(reference(), method)
        del method
        self.assertIsNone(reference())
        self.assertEqual(called, [reference])

    @staticmethod
    def live_samples():
        return sum(type(o) is Sample for o in gc.get_objects())

    def test_collector_sees_and_breaks_cycles(self):
        s = Sample()
        method = s.noargs
        referents = {id(r) for r in gc.get_referents(method)}
        self.assertTrue({id(s), id(Sample)} <= referents)
        self.assertIn(id(Sample.static_one), {id(r) for r in gc.get_referents(descr("static_one"))})
        self.assertIn(id(Sample.mixed), {id(r) for r in gc.get_referents(descr("mixed"))})
        del s, method
        gc.collect()
        live = self.live_samples()
        # Sample has no clear of its own: only the method object's clear breaks this cycle.
        s = Sample()
        s.slot = s.noargs
        del s
        gc.collect()
        self.assertEqual(self.live_samples(), live)

    def test_cleared_objects_refuse_use(self):
        s = Sample()
        bound, unbound = s.noargs, Sample.noargs
        for method in (bound, unbound):
            fixture.clear(method)
            with self.assertRaises(ReferenceError):
                method()
            self.assertEqual(repr(method), "<extension method noargs of <unknown> objects>")
            hash(method)
        made = [fixture.make("instance", Sample, "noargs"), fixture.make("static", Sample, "static_one"),
                fixture.make("mix", Sample, "mixed", "class object")]
        for item in made:
            fixture.clear(item)
            with self.subTest(item=item):
                with self.assertRaises(ReferenceError):
                    item.__get__(s, Sample)
                with self.assertRaises(ReferenceError):
                    item.__get__(None, Sample)
                self.assertIn("'<unknown>'", repr(item))

    def test_no_leak_over_many_reads_and_calls(self):
        s = Sample()
        static = Sample.static_one

        def run():
            for _ in range(100000):
                s.noargs()
                Sample.noargs(s)
                s.one(1)
                Sample.varargs(s, 1, k=2)
                Sample.static_one(1)
                s.mixed(1)
                s.field
                Sample.mixed
                hash(s.noargs)
                s.noargs == s.noargs
                for failing in (lambda: Sample.noargs(1), lambda: s.one(), lambda: Sample.noargs()):
                    try:
                        failing()
                    except TypeError:
                        pass
                fixture.make("static", Sample, "static_one")

        run()
        before = sys.getrefcount(s), sys.getrefcount(Sample), sys.getrefcount(static)
        run()
        self.assertEqual((sys.getrefcount(s), sys.getrefcount(Sample), sys.getrefcount(static)), before)


class Construction(unittest.TestCase):
    def test_made_objects(self):
        s = Sample()
        self.assertEqual(fixture.make("method", Sample, "one", s)(2), ("one", s, 2))
        self.assertEqual(fixture.make("method", Sample, "one")(s, 2), ("one", s, 2))
        self.assertEqual(fixture.make("method", Sample, "static_one")(2), ("static_one", NULL, 2))
        mixed = fixture.make("mix", Sample, "mixed", "on the class")
        self.assertEqual(mixed.__get__(None, Sample), "on the class")
        self.assertIs(type(fixture.make("static", Sample, "static_one")), StaticMethodDescr)

    def test_entries_of_other_calling_conventions_are_refused(self):
        for kind in ("instance", "static", "mix", "method"):
            for entry in ("fastcall", "fastcall_keywords", "method"):
                with self.subTest(kind=kind, entry=entry):
                    with self.assertRaises(SystemError) as caught:
                        fixture.make(kind, Sample, entry, "x")
                    self.assertEqual(str(caught.exception), f"{entry}() method: bad call flags")

    def test_add_puts_one_descriptor_per_call(self):
        class Plain:
            pass

        class Colour(enum.IntEnum):
            RED = 1

        for owner, instance in ((Plain, Plain()), (Colour, Colour.RED)):
            with self.subTest(owner=owner.__name__):
                self.assertEqual(fixture.add(owner, "noargs"), (0, None))
                self.assertEqual(fixture.add(owner, "static_one"), (0, None))
                self.assertIs(type(owner.__dict__["noargs"]), InstanceMethodDescr)
                self.assertIs(type(owner.__dict__["static_one"]), StaticMethodDescr)
                self.assertEqual(instance.noargs(), ("noargs", instance, ()))
                self.assertEqual(owner.noargs(instance), ("noargs", instance, NULL))
                self.assertEqual(owner.static_one(1), ("static_one", NULL, 1))
                with self.assertRaises(TypeError) as caught:
                    owner.noargs(Sample())
                self.assertEqual(str(caught.exception), f"descriptor 'noargs' for '{owner.__name__}' objects "
                                                        f"doesn't apply to a '{OWNER}' object")
                code, error = fixture.add(owner, "fastcall")
                self.assertEqual((code, type(error)), (1, SystemError))
                self.assertNotIn("fastcall", owner.__dict__)
        self.assertEqual(list(Colour), [Colour.RED])


if __name__ == "__main__":
    unittest.main()
