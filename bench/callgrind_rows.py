"""Instructions per call of the benchmark's rows, counted by callgrind: the stable complement of the
timings on a noisy machine, and the way to find where a side spends what the others do not.

    python callgrind_rows.py [--jobs N] [--keep FOLDER] LABEL...   (rows whose label contains a LABEL)

Each side of each row runs in its own interpreter under valgrind, collecting only inside one
map_next call that drives the row's loop; the figure is the collected count over the statements,
less the same for an empty loop. With --keep, the callgrind files stay in FOLDER for
callgrind_annotate. Run it as run_bench.py is run (PYTHONPATH and the NETCORE_WRAPPER_* variables of
the staged tree)."""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

for _name in [name for name in os.environ if name.startswith("KALVERO_STANDIN_")]:
    del os.environ[_name]

from harness.context import Context  # noqa: E402
from harness.rows import SIDES, standin_settings  # noqa: E402
from harness.rows_dispatch import dispatch_rows  # noqa: E402
from harness.rows_objects import object_rows  # noqa: E402
from harness.rows_properties import property_rows  # noqa: E402
from harness.timing import UNROLL, NotAvailable, PythonSide  # noqa: E402

EMPTY = "(empty loop)"
WIDTH = 12
COLLECTED = re.compile(r"Collected : (\d+)")


def all_rows(ctx):
    return object_rows(ctx) + property_rows(ctx) + dispatch_rows(ctx)


def iterations_for(label):
    """Loop iterations (of UNROLL statements each): enough that one-off costs vanish."""
    if "10^6" in label:
        return 2
    return 20 if "conversion" in label else 1000


def child(label, column, iterations):
    """Runs one side's loop once inside map_next, the only place where callgrind collects."""
    ctx = Context()
    try:
        if label == EMPTY:
            side, environment = PythonSide("pass", dict), {}
        else:
            row = next(row for row in all_rows(ctx) if row.label == label)
            side, environment = row.sides[column], row.environment
        with standin_settings(environment):
            side.prepare()
            list(map(lambda _: side.run(iterations), [None]))
    finally:
        ctx.close()


def count(label, column, iterations, keep):
    """Instructions per statement of one side, or the reason it has none."""
    out_file = os.path.join(keep or tempfile.gettempdir(),
                            "callgrind.{}.{}.out".format(re.sub(r"\W+", "_", label).strip("_"), column))
    done = subprocess.run(
        ["valgrind", "--tool=callgrind", "--toggle-collect=map_next", "--callgrind-out-file=" + out_file,
         sys.executable, os.path.abspath(__file__), "--child", label, column, str(iterations)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
    if not keep and os.path.exists(out_file):
        os.remove(out_file)
    found = COLLECTED.search(done.stderr)
    if done.returncode != 0 or found is None:
        lines = [line for line in done.stderr.splitlines() if not line.startswith("==")]
        return None, (lines[-1].replace(NotAvailable.__module__ + ".NotAvailable: ", "") if lines else "valgrind failed")
    return int(found.group(1)) / (iterations * UNROLL), None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keep", metavar="FOLDER", help="keep the callgrind files in FOLDER")
    parser.add_argument("--jobs", type=int, default=4, help="interpreters under valgrind at once (default 4)")
    parser.add_argument("--child", nargs=3, help=argparse.SUPPRESS)
    parser.add_argument("labels", nargs="*")
    arguments = parser.parse_args()
    if arguments.child:
        label, column, iterations = arguments.child
        return child(label, column, int(iterations))

    ctx = Context()
    try:
        rows = [row for row in all_rows(ctx) if any(part in row.label for part in arguments.labels)]
        available = {}
        for row in rows:
            available[row.label] = [column for column in SIDES if row.sides.get(column) is not None]
    finally:
        ctx.close()
    empty, why = count(EMPTY, "module", iterations_for(EMPTY), arguments.keep)
    if empty is None:
        sys.exit("the empty loop cannot be counted: " + why)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, arguments.jobs)) as pool:
        jobs = {(row.label, column): pool.submit(count, row.label, column, iterations_for(row.label), arguments.keep)
                for row in rows for column in available[row.label]}
    print("Instructions per call (callgrind), the empty loop's {:.0f} removed".format(empty))
    print("  " + "".ljust(46) + "".join(column.rjust(WIDTH) for column in SIDES) + "module-floor".rjust(WIDTH + 2))
    for row in rows:
        figures = {}
        for column in available[row.label]:
            value, why = jobs[row.label, column].result()
            figures[column] = why if value is None else value - (empty if column != "callee" else 0)
        cells = [("{:,.0f}".format(figures[c]) if isinstance(figures.get(c), float) else "-") for c in SIDES]
        extra = ""
        if all(isinstance(figures.get(c), float) for c in ("module", "floor")):
            extra = "{:+,.0f}".format(figures["module"] - figures["floor"]).rjust(WIDTH + 2)
        print("  " + row.label.ljust(46) + "".join(cell.rjust(WIDTH) for cell in cells) + extra)
        for column, value in figures.items():
            if not isinstance(value, float):
                print("    note: no {} figure ({})".format(column, value))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
