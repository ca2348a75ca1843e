"""Benchmarks of the module's hot paths, side by side with a floor and a pybind11 peer, on the
interpreter that runs this file. Not a test: it prints figures and ratios and fails nothing.

    python run_bench.py [--short] [--processes N] [--jobs N]   (KALVERO_BENCH_SHORT=1: --short)

Timings are taken in N fresh processes, one after the other, and each figure is the least of the
processes' medians; instructions are counted by callgrind (every row; in short mode a few); the
import time is measured against a bare interpreter start. The `bench` target of the build runs it
once per interpreter against the staged tree."""

import argparse
import json
import os
import platform
import subprocess
import sys

# The stand-ins' settings, left over from a caller, would change what every call costs.
for _name in [name for name in os.environ if name.startswith("KALVERO_STANDIN_")]:
    del os.environ[_name]

from harness.imports import print_imports  # noqa: E402  (after the environment is clean)
from harness.table import LEGEND, print_instructions, print_table  # noqa: E402
from harness.timing import Figure, Settings  # noqa: E402

# The rows counted by callgrind in short mode: enough to run every part of the counting.
SHORT_COUNTED = ("PDF 1st of 4 (names)", "ToJpegConverter 3rd of 3")


def measure_in_this_process(settings):
    """[(title, [(label, {side: (median, spread)}, {side: why}, unavailable)])], as JSON."""
    from harness.context import Context
    from harness.rows import run_row
    from harness.rows_collections import collection_rows
    from harness.rows_dispatch import dispatch_rows
    from harness.rows_objects import object_rows
    from harness.rows_properties import property_rows
    from harness.rows_streams import stream_rows
    from harness.rows_values import value_rows
    from harness.timing import measure_loop_overhead

    ctx = Context()
    try:
        overhead = measure_loop_overhead(settings)
        tables = []
        for title, rows in (("Wrapper objects", object_rows(ctx)), ("Option properties", property_rows(ctx)),
                            ("process dispatch (converters return at once: KALVERO_STANDIN_RETURN, unless said)",
                             dispatch_rows(ctx)),
                            ("Values for .NET (figures per whole list)", value_rows(ctx)),
                            ("Collections: a wrapped List`1 (\"list\" rows: Python's list in the module column)",
                             collection_rows(ctx)),
                            ("Streams (the floor column: what each row names)", stream_rows(ctx))):
            results = [run_row(row, settings) for row in rows]
            tables.append((title, [(r.label, {side: (f.median, f.spread) for side, f in r.figures.items()},
                                    r.missing, r.unavailable) for r in results]))
        return {"overhead": overhead, "no_peer": ctx.no_peer, "tables": tables}
    finally:
        ctx.close()


def least_of(runs):
    """The tables of several processes as one: each figure the least median, with its spread."""
    combined = []
    for t, (title, rows) in enumerate(runs[0]["tables"]):
        results = []
        for r, (label, _, missing, unavailable) in enumerate(rows):
            figures = {}
            for run in runs:
                for side, (median, spread) in run["tables"][t][1][r][1].items():
                    if side not in figures or median < figures[side].median:
                        figures[side] = Figure.of(median, spread)
            results.append(Result(label, figures, missing, unavailable))
        combined.append((title, results))
    return combined


class Result:
    def __init__(self, label, figures, missing, unavailable):
        self.label, self.figures, self.missing, self.unavailable = label, figures, missing, unavailable


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--short", action="store_true", help="a handful of calls per figure (for CI)")
    parser.add_argument("--processes", type=int, help="timing processes (default 3, short mode 1)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4, help="interpreters under valgrind at once")
    parser.add_argument("--child", action="store_true", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    short = arguments.short or os.environ.get("KALVERO_BENCH_SHORT", "") not in ("", "0")
    settings = Settings(short=short)
    if arguments.child:
        print(json.dumps(measure_in_this_process(settings)))
        return
    out = sys.stdout
    processes = arguments.processes or (1 if short else 3)
    command = [sys.executable, os.path.abspath(__file__), "--child"] + (["--short"] if short else [])
    runs = [json.loads(subprocess.run(command, check=True, stdout=subprocess.PIPE,
                                      universal_newlines=True).stdout.splitlines()[-1]) for _ in range(processes)]

    print("=" * 130, file=out)
    print("CPython {} ({}): ns per call, the least of {} processes' medians of {} samples{}; loop overhead "
          "{:.1f} ns removed".format(
              platform.python_version(), sys.executable, processes, settings.rounds,
              " (SHORT MODE: figures are not meaningful)" if short else " of ~{:.0f} ms each".format(
                  settings.target_seconds * 1e3), min(run["overhead"] for run in runs)), file=out)
    print(LEGEND, file=out)
    if runs[0]["no_peer"]:
        print("  pybind11 column skipped: " + runs[0]["no_peer"], file=out)
    print(file=out)
    for title, results in least_of(runs):
        print_table(title, results, out)
    out.flush()

    try:
        from callgrind_rows import instruction_counts
        rows, empty = instruction_counts(SHORT_COUNTED if short else [""], arguments.jobs,
                                         scale=0.1 if short else 1.0)
        print_instructions(rows, empty, out)
    except Exception as error:  # valgrind missing, say: the timings stand on their own
        print("Instructions per call: not available ({})\n".format(error), file=out)
    out.flush()
    print_imports(settings, out)


if __name__ == "__main__":
    main()
