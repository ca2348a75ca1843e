"""Timing: each side of a row is a statement run in an unrolled Python loop (or, for the callee, a C
loop in the floor module); samples of all sides are taken in turns, and the median is kept."""

import itertools
import statistics
import time

UNROLL = 10  # statements per loop iteration, so the loop itself weighs little


class Settings:
    def __init__(self, short):
        self.short = short
        self.rounds = 1 if short else 7           # samples per side, taken in turns
        self.target_seconds = 0.0 if short else 0.04  # per sample
        self.short_iterations = 2                 # loop iterations per sample in short mode


class NotAvailable(Exception):
    """A side that cannot run (yet); its text says why."""


def compile_loop(statement, names, caught=None):
    """loop(n, *values): runs `statement` UNROLL times per iteration, n iterations. With `caught`,
    each run sits in a try statement that swallows that exception class."""
    header = "def loop(_n{}):".format("".join(", " + name for name in names))
    lines = [header, "    for _ in _repeat(None, _n):"]
    for _ in range(UNROLL):
        if caught is None:
            lines.append("        " + statement)
        else:
            lines += ["        try:", "            " + statement, "        except _caught:", "            pass"]
    namespace = {"_repeat": itertools.repeat, "_caught": caught}
    exec("\n".join(lines), namespace)
    return namespace["loop"]


class PythonSide:
    """A statement over named values. `values` makes them (it may raise: the side is then not
    available). With `caught`, the statement must raise that class, with `expect` in its text."""

    loop_overhead_ns = 0.0  # per statement, measured once by measure_loop_overhead

    def __init__(self, statement, values, caught=None, expect=None):
        self.statement, self.values_factory, self.caught, self.expect = statement, values, caught, expect
        self.loop = None
        self.arguments = ()

    def prepare(self):
        try:
            values = self.values_factory()
        except NotAvailable:
            raise
        except Exception as error:
            raise NotAvailable(describe(error))
        self.probe(values)
        names = sorted(values)
        self.loop = compile_loop(self.statement, names, self.caught)
        self.arguments = tuple(values[name] for name in names)

    def probe(self, values):
        try:
            exec(self.statement, {}, dict(values))
        except Exception as error:
            if self.caught is None or not isinstance(error, self.caught):
                raise NotAvailable(describe(error))
            if self.expect is not None and self.expect not in str(error):
                raise NotAvailable("raised {} instead of a text with '{}'".format(describe(error), self.expect))
            return
        if self.caught is not None:
            raise NotAvailable("did not raise {}".format(self.caught.__name__))

    def run(self, iterations):
        """ns per statement."""
        start = time.perf_counter()
        self.loop(iterations, *self.arguments)
        spent = time.perf_counter() - start
        return spent * 1e9 / (iterations * UNROLL) - PythonSide.loop_overhead_ns


class CalleeSide:
    """The delegate alone: `loop(count, *arguments)`, a C loop of the floor's, answers ns a call."""

    def __init__(self, loop, values):
        self.loop, self.values_factory = loop, values
        self.arguments = ()

    def prepare(self):
        try:
            self.arguments = tuple(self.values_factory())
            self.loop(1, *self.arguments)
        except NotAvailable:
            raise
        except Exception as error:
            raise NotAvailable(describe(error))

    def run(self, iterations):
        return self.loop(iterations * UNROLL, *self.arguments)


def named_callee(floor, name):
    """The floor's callee loop `name` of callee_ns, as a CalleeSide loop."""
    return lambda count, *arguments: floor.callee_ns(name, count, arguments)


def describe(error):
    text = str(error).splitlines()[0] if str(error) else ""
    return "{}: {}".format(type(error).__name__, text) if text else type(error).__name__


def calibrate(side, settings):
    """Loop iterations for one sample of about the target length."""
    if settings.short:
        return settings.short_iterations
    iterations = 1
    while True:
        start = time.perf_counter()
        side.run(iterations)
        spent = time.perf_counter() - start
        if spent >= settings.target_seconds / 4 or iterations >= 1 << 26:
            break
        iterations *= 8 if spent < settings.target_seconds / 100 else 2
    return max(1, int(iterations * settings.target_seconds / max(spent, 1e-9)))


class Figure:
    """ns per call: the median of the samples, and their median absolute deviation."""

    def __init__(self, samples):
        self.median = statistics.median(samples)
        self.spread = statistics.median(abs(sample - self.median) for sample in samples)

    @classmethod
    def of(cls, median, spread):
        figure = cls([median])
        figure.spread = spread
        return figure


def measure(sides, settings):
    """{key: Figure} of the prepared sides, sampled in turns."""
    counts = {key: calibrate(side, settings) for key, side in sides.items()}
    samples = {key: [] for key in sides}
    for _ in range(settings.rounds):
        for key, side in sides.items():
            samples[key].append(side.run(counts[key]))
    return {key: Figure(values) for key, values in samples.items()}


def measure_loop_overhead(settings):
    """The cost of the loop per statement, removed from every Python figure (not in short mode,
    where a sample is too short to tell it)."""
    PythonSide.loop_overhead_ns = 0.0
    if settings.short:
        return 0.0
    side = PythonSide("pass", dict)
    side.prepare()
    PythonSide.loop_overhead_ns = max(0.0, measure({"loop": side}, settings)["loop"].median)
    return PythonSide.loop_overhead_ns
