"""The cast methods of the interop wrapper types, against the stand-in's cast rule (an object casts
to a class when its .NET type is listed for it)."""

import unittest

import kalvero  # noqa: F401  (starts the .NET side)
from kalvero import _kalvero, ostrix, tidwel

import _fixture_wrappers as fx
from support import LogWatch, control, run_python

interop = _kalvero._tamrix._interop
ARRAY_LIST = b"System.Collections.ArrayList"
FULL = ["_ArrListWrapper", "_ArrayWrapper", "_ColBaseWrapper", "_RoColBaseWrapper", "_StreamWrapper"]
INTERFACES = ["_IDisposableWrapper", "_IterWrapper", "_IterableWrapper", "_IColWrapper", "_IListWrapper"]


def result(cast):
    """A cast result as (code, has_value, value)."""
    assert type(cast) is tidwel.CastResult
    return cast.code, cast.has_value, cast.value


class Casts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.control = control()

    def make(self, type_name=ARRAY_LIST, cls=interop._ArrListWrapper):
        return fx.wrap(self.control.standin_control_new_object(type_name, 1000), cls)

    def test_cast_to_and_as(self):
        w = self.make()
        for name in ("_cast_to", "_cast_as"):
            with self.subTest(method=name):
                cast = getattr(interop._IListWrapper, name)
                log = LogWatch()
                self.assertEqual(result(cast(5)), (0, False, None))
                self.assertEqual(log.events("interop", "cast"), [])

                code, has_value, value = result(cast(w))
                self.assertEqual((code, has_value, type(value)), (1, True, interop._IListWrapper))
                self.assertNotEqual(fx.handle(value), fx.handle(w))
                self.assertEqual(result(cast(None)), (1, True, None))
                self.assertEqual([(e[2]["kind"], e[2]["handle"]) for e in log.events("interop", "cast")][-1], ("0", "0"))

        stream = self.make(b"System.IO.MemoryStream", interop._StreamWrapper)
        self.assertEqual(result(interop._IListWrapper._cast_as(stream)), (0, False, None))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidCastException\): Unable to cast"):
            interop._IListWrapper._cast_to(stream)

    def test_cast_from_is_never_converted(self):
        w = self.make()
        for argument in (w, None, 5):
            self.assertEqual(result(w._cast_from(argument)), (0, False, None))

    def test_is_assignable(self):
        log = LogWatch()
        self.assertIs(interop._IListWrapper._is_assignable(None), False)
        self.assertIs(interop._IListWrapper._is_assignable(5), False)
        self.assertEqual(log.events("interop", "cast"), [])
        w = self.make()
        self.assertIs(interop._IListWrapper._is_assignable(w), True)
        self.assertIs(interop._StreamWrapper._is_assignable(w), False)

    def test_reinterpret_gives_the_wrapper_itself(self):
        w = self.make()
        same = interop._ArrListWrapper._reinterpret_obj(w)
        self.assertIs(type(same), interop._ArrListWrapper)
        self.assertIsNone(interop._StreamWrapper._reinterpret_obj(w))
        with self.assertRaises(TypeError) as refused:
            interop._ArrayWrapper._reinterpret_obj(5)
        self.assertEqual(str(refused.exception), "_reinterpret_obj() expects a .Net Object argument, got a int object")
        for name in INTERFACES:
            with self.subTest(type=name), self.assertRaises(TypeError) as refused:
                getattr(interop, name)._reinterpret_obj(w)
            self.assertEqual(str(refused.exception), "cannot convert from  '_kalvero._tamrix._interop._ArrListWrapper' "
                                                     f"to '_kalvero._tamrix._interop.{name}'")

    def test_type_of(self):
        for name in FULL + INTERFACES:
            with self.subTest(type=name):
                self.assertIs(type(getattr(interop, name)._type_of()), ostrix.Type)

    def test_readiness_comes_first_but_not_for_unsupported_reinterpret(self):
        child = run_python("""
            import kalvero
            from kalvero import _kalvero
            interop = _kalvero._tamrix._interop
            for call in (lambda: interop._ColBaseWrapper._cast_to(5), lambda: interop._IListWrapper._type_of(),
                         lambda: interop._IListWrapper._reinterpret_obj(5)):
                try:
                    call()
                except TypeError as error:
                    print(str(error), "|", error.__cause__)
        """, KALVERO_STANDIN_HIDE="Kalvero.Tamrix.Interop.KaApiCntList::SqGetItem")
        self.assertEqual(child.returncode, 0, child.stderr)
        chained, own, unsupported = (line.split(" | ") for line in child.stdout.splitlines())
        self.assertEqual(chained[0], "one or more refereced type is not initialized")
        self.assertIn("Method 'SqGetItem' not found", chained[1])
        self.assertIn("Method 'SqGetItem' not found", own[0])
        self.assertEqual(own[1], "None")
        self.assertEqual(unsupported, ["cannot convert from  'int' to '_kalvero._tamrix._interop._IListWrapper'", "None"])

    def test_a_failure_code_without_an_error_is_a_failure(self):
        child = run_python("""
            import kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            interop = _kalvero._tamrix._interop
            c = support.control()
            w = fx.wrap(c.standin_control_new_object(b"System.Collections.ArrayList", 1000), interop._ArrListWrapper)
            for call in (lambda: interop._IListWrapper._cast_to(w), lambda: interop._StreamWrapper._type_of(),
                         lambda: interop._ArrListWrapper._reinterpret_obj(w)):
                try:
                    print(call())
                except SystemError as error:
                    print(error)
        """, KALVERO_STANDIN_ANSWER="Kalvero.Tamrix.Interop.KaApiCntList::btp_CastTo=-1,"
                                    "Kalvero.Tamrix.Interop.KaApiStream::btp_TypeOf=0,"
                                    "Kalvero.Tamrix.Interop.KaApiArrayList::btp_ReInterpretObj=0")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), [
            "btp_CastTo reported a failure without an error", "btp_TypeOf reported a failure without an error",
            "btp_ReInterpretObj reported a failure without an error"])

    def test_a_failure_code_that_comes_with_a_handle_releases_it(self):
        # .NET writes a new handle, then answers failure without raising: the SystemError stands,
        # and the handle is released (the child fails on a leaked handle).
        child = run_python("""
            import kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            interop = _kalvero._tamrix._interop
            c = support.control()
            w = fx.wrap(c.standin_control_new_object(b"System.Collections.ArrayList", 1000), interop._ArrListWrapper)
            for call in (lambda: interop._ArrListWrapper._reinterpret_obj(w), lambda: interop._StreamWrapper._type_of(),
                         lambda: w.get_type(), lambda: interop._IListWrapper._cast_to(w)):
                try:
                    print(call())
                except SystemError as error:
                    print(error)
        """, KALVERO_STANDIN_ANSWER="Kalvero.Tamrix.Interop.KaApiArrayList::btp_ReInterpretObj=after:0,"
                                    "Kalvero.Tamrix.Interop.KaApiStream::btp_TypeOf=after:0,"
                                    "Kalvero.Tamrix.Interop.ObjectHost::GetObjType=after:0,"
                                    "Kalvero.Tamrix.Interop.KaApiCntList::btp_CastTo=after:-1")
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), [
            f"{method} reported a failure without an error"
            for method in ("btp_ReInterpretObj", "btp_TypeOf", "GetObjType", "btp_CastTo")])
        self.assertEqual(len(child.events("interop", "answer_after")), 4)

    def test_is_assignable_fails_with_the_net_error(self):
        classes = ["KaApiArrayList", "KaApiArray", "KaApiCollectionBase", "KaApiReadOnlyCollectionBase", "KaApiStream",
                   "KaApiDisposable", "KaApiEnumerator", "KaApiEnumerable", "KaApiCntCollection", "KaApiCntList"]
        child = run_python("""
            import kalvero, _fixture_wrappers as fx, support
            from kalvero import _kalvero
            interop = _kalvero._tamrix._interop
            c = support.control()
            w = fx.wrap(c.standin_control_new_object(b"System.Collections.ArrayList", 1000), interop._ArrListWrapper)
            for name in %r:
                try:
                    print(getattr(interop, name)._is_assignable(w))
                except RuntimeError as error:
                    print(type(error).__name__)
        """ % (FULL + INTERFACES), KALVERO_STANDIN_THROW=",".join(
            f"Kalvero.Tamrix.Interop.{name}::btp_IsAssignable" for name in classes))
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.splitlines(), ["RuntimeError"] * 10)


if __name__ == "__main__":
    unittest.main()
