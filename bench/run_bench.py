"""Benchmarks of the module's hot paths, side by side with a floor and a pybind11 peer, on the
interpreter that runs this file. Not a test: it prints figures and ratios and fails nothing.

    python run_bench.py [--short]     (KALVERO_BENCH_SHORT=1 is the same as --short)

The `bench` target of the build runs it once per interpreter against the staged tree."""

import argparse
import os
import platform
import sys

# The stand-ins' settings, left over from a caller, would change what every call costs.
for _name in [name for name in os.environ if name.startswith("KALVERO_STANDIN_")]:
    del os.environ[_name]

from harness.context import Context  # noqa: E402  (after the environment is clean)
from harness.imports import print_imports  # noqa: E402
from harness.rows import run_row  # noqa: E402
from harness.rows_dispatch import dispatch_rows  # noqa: E402
from harness.rows_objects import object_rows  # noqa: E402
from harness.rows_properties import property_rows  # noqa: E402
from harness.rows_streams import stream_rows  # noqa: E402
from harness.table import LEGEND, print_table  # noqa: E402
from harness.timing import Settings, measure_loop_overhead  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--short", action="store_true", help="a handful of calls per figure (for CI)")
    arguments = parser.parse_args()
    settings = Settings(short=arguments.short or os.environ.get("KALVERO_BENCH_SHORT", "") not in ("", "0"))
    out = sys.stdout

    ctx = Context()
    try:
        overhead = measure_loop_overhead(settings)
        print("=" * 130, file=out)
        print("CPython {} ({}): ns per call, median of {} samples{}; loop overhead {:.1f} ns removed".format(
            platform.python_version(), sys.executable, settings.rounds,
            " (SHORT MODE: figures are not meaningful)" if settings.short else " of ~{:.0f} ms each".format(
                settings.target_seconds * 1e3), overhead), file=out)
        print(LEGEND, file=out)
        if ctx.no_peer:
            print("  pybind11 column skipped: " + ctx.no_peer, file=out)
        print(file=out)
        for title, rows in (("Wrapper objects", object_rows(ctx)),
                            ("Option properties", property_rows(ctx)),
                            ("process dispatch (work skipped by KALVERO_STANDIN_THROW unless said)", dispatch_rows(ctx)),
                            ("Streams (the floor column: what each row names)", stream_rows(ctx))):
            print_table(title, [run_row(row, settings) for row in rows], out)
            out.flush()
        print_imports(settings, out)
    finally:
        ctx.close()


if __name__ == "__main__":
    main()
