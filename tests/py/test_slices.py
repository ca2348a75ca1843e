"""The module's own slice routines, which the build for an interpreter without PySlice_Unpack
uses, against the interpreter's own, over a generated table of bounds and lengths."""

import itertools
import sys
import unittest

import _fixture_slices as fx


class Index:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Failing:
    def __index__(self):
        raise ZeroDivisionError("no index")


HUGE = 2 ** 100
BOUNDS = [None, 0, 1, -1, 2, -2, 3, 7, -7, 11, -11, sys.maxsize, -sys.maxsize - 1, HUGE, -HUGE,
          2 ** 31, -2 ** 31, True, Index(4), Index(-HUGE)]
STEPS = [None, 1, -1, 2, -2, 3, -3, 13, sys.maxsize, -sys.maxsize, -sys.maxsize - 1, HUGE, -HUGE, 2 ** 31,
         -2 ** 31, Index(-2)]
LENGTHS = [0, 1, 2, 7, 10]
NOT_INDICES = ["1", 1.5, Failing()]


def outcome(routine, key, length):
    try:
        return routine(key, length)
    except Exception as error:  # the type and text are what is compared
        return type(error), str(error)


class OwnRoutines(unittest.TestCase):
    def test_the_own_routines_follow_the_interpreter_over_the_table(self):
        for start, stop, step in itertools.product(BOUNDS, BOUNDS, STEPS):
            key = slice(start, stop, step)
            for length in LENGTHS:
                self.assertEqual(outcome(fx.own, key, length), outcome(fx.interpreter, key, length),
                                 (start, stop, step, length))

    def test_refused_bounds_raise_what_the_interpreter_raises(self):
        # Step first, then start, then stop: the first failure ends the unpacking.
        keys = [slice(None, None, 0), slice(None, None, Index(0)), slice(1.5, None, 0)]
        for refused in NOT_INDICES:
            keys += [slice(None, None, refused), slice(refused, None), slice(None, refused), slice(0, refused, refused),
                     slice(refused, refused, refused)]
        for key in keys:
            with self.subTest(key=key):
                own = outcome(fx.own, key, 5)
                self.assertEqual(own, outcome(fx.interpreter, key, 5))
                self.assertIsInstance(own[0], type)

    def test_the_messages_of_the_refusals(self):
        self.assertEqual(outcome(fx.own, slice(None, None, 0), 3), (ValueError, "slice step cannot be zero"))
        self.assertEqual(outcome(fx.own, slice("a", None), 3),
                         (TypeError, "slice indices must be integers or None or have an __index__ method"))

    def test_collections_pass_an_int32_step(self):
        # The 32-bit size type clamps a step to +-(2**31 - 1); the count is unchanged by it.
        self.assertEqual(fx.collection_range(slice(None, None, 2 ** 40), 5), (0, 2 ** 31 - 1, 1))
        self.assertEqual(fx.collection_range(slice(None, None, -2 ** 40), 5), (4, -(2 ** 31 - 1), 1))
        self.assertEqual(fx.collection_range(slice(1, 7, 2), 7), (1, 2, 3))

    def test_this_build_uses_the_interpreter_routines_where_it_has_them(self):
        self.assertEqual(fx.uses_own_routines(), sys.version_info < (3, 6, 1))


if __name__ == "__main__":
    unittest.main()
