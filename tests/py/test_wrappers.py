"""Wrapper objects of .NET handles: equality, hash, text form, type, construction and release."""

import sys
import unittest

import kalvero  # noqa: F401  (starts the .NET side)
from kalvero import _kalvero, ostrix

import _fixture_wrappers as fx
from support import LogWatch, control, run_python

interop = _kalvero._tamrix._interop
ARRAY_LIST = b"System.Collections.ArrayList"


class Wrappers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.control = control()

    def make(self, cls=interop._ArrListWrapper, type_name=ARRAY_LIST, type_id=1000):
        return fx.wrap(self.control.standin_control_new_object(type_name, type_id), cls)

    def test_equality_asks_net_only_for_other_wrappers(self):
        w, other = self.make(), self.make()
        log = LogWatch()
        self.assertTrue(w == w)
        self.assertFalse(w != w)
        self.assertFalse(w == 5)
        self.assertTrue(w != 5)
        self.assertEqual(log.calls(), [])

        self.assertFalse(w == None)  # noqa: E711  (the comparison itself is under test)
        self.assertFalse(w == other)
        self.assertTrue(w != other)
        sent = [(fields["other"], fields["other_kind"]) for _, fields in log.calls("IsEqualsOfObj")]
        other_handle = str(fx.handle(other)[1])
        self.assertEqual(sent, [("0", "0"), (other_handle, "0"), (other_handle, "0")])

        self.control.standin_control_set_equal(fx.handle(w)[1], 1)
        self.assertTrue(w == other)
        for compare in (lambda: w < other, lambda: w >= other):
            with self.assertRaises(TypeError):
                compare()

    def test_hash_through_net(self):
        w = self.make()
        handle = fx.handle(w)[1]
        self.control.standin_control_set_hash(handle, 12345)
        self.assertEqual(hash(w), 12345)
        self.control.standin_control_set_hash(handle, -1)
        self.assertEqual(hash(w), -2)

    def test_failures_of_net_calls_raise(self):
        code = """
            import os, kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            c = support.control()
            w = fx.wrap(c.standin_control_new_object(b"System.Collections.ArrayList", 1000),
                        _kalvero._tamrix._interop._ArrListWrapper)
            for call in (hash, lambda w: w.get_type(), lambda w: w == fx.wrap(
                    c.standin_control_new_object(b"X", 1000), _kalvero._tamrix._interop._ArrListWrapper)):
                try:
                    call(w)
                except RuntimeError as error:
                    print(error)
        """
        child = run_python(code, KALVERO_STANDIN_THROW="Kalvero.Tamrix.Interop.ObjectHost::*")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), [
            "Proxy error(System.InvalidOperationException): Failure requested for "
            f"Kalvero.Tamrix.Interop.ObjectHost::{method}." for method in ("GetHashOfObj", "GetObjType", "IsEqualsOfObj")])

    def test_interop_types_keep_the_default_text_form(self):
        w = self.make()
        log = LogWatch()
        self.assertRegex(repr(w), r"^<_kalvero\._tamrix\._interop\._ArrListWrapper object at 0x[0-9a-f]+>$")
        self.assertEqual(log.calls(), [])

    def test_text_form_of_api_objects(self):
        w = self.make(fx.ApiLike)
        self.assertEqual(repr(w), "System.Collections.ArrayList")
        silent_handle = self.control.standin_control_new_object(ARRAY_LIST, 1000)
        self.control.standin_control_set_text(silent_handle, None)
        self.assertRegex(repr(fx.wrap(silent_handle, fx.ApiLike)), r"^<kalvero\.ApiLike object at 0x[0-9a-f]+>$")
        text, pending = fx.repr_while_pending(w, KeyError("kept"))
        self.assertEqual(text, "System.Collections.ArrayList")
        self.assertIs(type(pending), KeyError)
        self.assertEqual(pending.args, ("kept",))

    def test_text_form_failure_while_an_error_is_pending_goes_to_the_unraisable_hook(self):
        child = run_python("""
            import sys, kalvero, _fixture_wrappers as fx, support
            seen = []
            sys.unraisablehook = lambda u: seen.append((type(u.exc_value).__name__, u.object))
            c = support.control()
            w = fx.wrap(c.standin_control_new_object(b"X", 1000), fx.ApiLike)
            text, pending = fx.repr_while_pending(w, KeyError("kept"))
            print(text, repr(pending), seen)
        """, KALVERO_STANDIN_THROW="Kalvero.Tamrix.Interop.ObjectHost::ToStringOfObj")
        self.assertEqual(child.returncode, 0, child.stderr)
        if sys.version_info >= (3, 8):
            self.assertEqual(child.stdout.strip(), "None KeyError('kept') [('RuntimeError', 'FormatCallbackException')]")
        else:  # no hook to set: the report goes to standard error
            self.assertEqual(child.stdout.strip(), "None KeyError('kept') []")
            self.assertIn("Exception ignored in: 'FormatCallbackException'", child.stderr)
            self.assertIn("RuntimeError: Proxy error", child.stderr)

    def test_get_type_gives_a_system_type_wrapper(self):
        log = LogWatch()
        t = self.make().get_type()
        self.assertIs(type(t), ostrix.Type)
        self.assertEqual(len(log.calls("GetObjType")), 1)

    def test_interop_types_have_no_constructor(self):
        log = LogWatch()
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            interop._IListWrapper()
        self.assertEqual(log.events("interop", "FreeInstance"), [])

    def test_wrapping(self):
        self.assertIsNone(fx.wrap(0, interop._IListWrapper))
        w = fx.wrap_typed(self.control.standin_control_new_object(ARRAY_LIST, 1001), 1001, interop._IListWrapper)
        self.assertIs(type(w), interop._IListWrapper)

    def test_a_wrap_that_fails_releases_its_handle(self):
        child = run_python("""
            import kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            c = support.control()
            handle = c.standin_control_new_object(b"System.Collections.ArrayList", 1000)
            try:
                fx.wrap(handle, _kalvero._tamrix._interop._ArrListWrapper)
            except TypeError as error:
                print(handle, error)
        """, KALVERO_STANDIN_HIDE="Kalvero.Tamrix.Interop.KaApiArrayList::SqLength")
        self.assertEqual(child.returncode, 0, child.stderr)
        handle, text = child.stdout.split(" ", 1)
        self.assertIn("Method 'SqLength' not found", text)
        self.assertEqual([e[2] for e in child.events("interop", "FreeInstance")], [{"handle": handle, "result": "ok"}])

    def test_releasing_a_handle_keeps_the_error_state(self):
        # FreeInstance raises: the release reports to the unraisable hook and nothing else, while an
        # error pending before (tp_new's) is the one that stays. The handles stay alive in .NET.
        child = run_python("""
            import gc, sys, kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            seen = []
            if sys.version_info >= (3, 8):
                sys.unraisablehook = lambda u: seen.append(type(u.exc_value).__name__)
            p = kalvero.PdfConverterOptions()
            del p
            print("after del")
            [kalvero.PdfConverterOptions()].clear()
            print("after clear")
            cycle = [kalvero.PdfConverterOptions()]
            cycle.append(cycle)
            del cycle
            gc.collect()
            print("after collect")
            handle = support.control().standin_control_new_object(b"System.Collections.ArrayList", 1000)
            try:
                fx.wrap(handle, _kalvero._tamrix._interop._ArrListWrapper)
            except TypeError as error:
                print("tp_new's", type(error).__name__)
            print(seen)
        """, check_handles=False, KALVERO_STANDIN_THROW="Kalvero.Tamrix.Interop.ExchangeHost::FreeInstance",
             KALVERO_STANDIN_HIDE="Kalvero.Tamrix.Interop.KaApiArrayList::SqLength")
        self.assertEqual(child.returncode, 0, child.stderr)
        lines = child.stdout.splitlines()
        self.assertEqual(lines[:4], ["after del", "after clear", "after collect", "tp_new's TypeError"])
        if sys.version_info >= (3, 8):
            self.assertEqual(lines[4], str(["RuntimeError"] * 4))
        else:
            self.assertEqual(child.stderr.count("Failure requested for Kalvero.Tamrix.Interop.ExchangeHost::FreeInstance"),
                             4, child.stderr)

    def test_handle_converters_read_only_real_wrappers(self):
        class Marked:
            _kalvero_clr_host = None

        class Slotted:
            __slots__ = ("a",)
            _kalvero_clr_host = None

        class ValueMarked:
            __slots__ = ()
            _kalvero_clr_host = ...

        # Built-in layouts with a word where the handle would be: a dict's item count, a float's bits.
        class MarkedDict(dict):
            _kalvero_clr_host = None

        class MarkedFloat(float):
            __slots__ = ()
            _kalvero_clr_host = None

        w = self.make()
        handle = fx.handle(w)
        self.assertEqual(handle[0], 0)
        self.assertEqual(fx.handle_or_none(w), handle)
        self.assertEqual(fx.object_handle(w), handle[1])
        self.assertEqual(fx.handle_or_none(None), (0, 0))
        self.assertIsNone(fx.handle(None))
        live = self.make()  # a live handle that a misread word could name
        refused = (5, Marked(), Slotted(), ValueMarked(), MarkedDict(a=1), MarkedDict({i: i for i in range(fx.handle(live)[1])}),
                   MarkedFloat(5e-324), kalvero.ConvertFormat.PPTX)
        log = LogWatch()
        for other in refused:
            with self.subTest(refused=type(other).__name__):
                self.assertIsNone(fx.handle_or_none(other))
                self.assertIsNone(fx.object_handle(other))
                self.assertFalse(w == other)
                cast = interop._ArrListWrapper._cast_to(other)
                self.assertEqual((cast.code, cast.has_value, cast.value), (0, False, None))
                self.assertIs(interop._ArrListWrapper._is_assignable(other), False)
                with self.assertRaisesRegex(TypeError, "^_reinterpret_obj\\(\\) expects a .Net Object argument"):
                    interop._ArrayWrapper._reinterpret_obj(other)
        self.assertEqual(log.calls(), [])
        self.assertEqual(log.events("interop", "cast"), [])
        # A wrapper is known by its type's slots; the marker does not decide for it.
        self.assertEqual(fx.handle_or_none(fx.ApiLike()), (0, 0))

    def test_wrappers_of_the_siblings_are_read_by_their_published_type(self):
        t = self.make().get_type()
        self.assertIs(type(t), ostrix.Type)
        self.assertEqual(fx.handle(t)[0], 0)
        self.assertIs(interop._StreamWrapper._is_assignable(t), False)
        log = LogWatch()
        self.assertFalse(self.make() == t)
        self.assertEqual([fields["other"] for _, fields in log.calls("IsEqualsOfObj")], [str(fx.handle(t)[1])])

    def test_wrapper_kind(self):
        self.assertEqual(fx.wrapper_kind(self.make(fx.ApiLike)), 0)
        self.assertIsNone(fx.wrapper_kind(5))

    def test_no_reference_growth(self):
        w, other = self.make(), self.make()
        before = sys.getrefcount(w), sys.getrefcount(other)
        for _ in range(100000):
            w == other
            hash(w)
            interop._IListWrapper._cast_to(5)
        self.assertEqual((sys.getrefcount(w), sys.getrefcount(other)), before)


if __name__ == "__main__":
    unittest.main()
