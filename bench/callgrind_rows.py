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
from harness.rows_streams import stream_rows  # noqa: E402
from harness.table import print_instructions  # noqa: E402
from harness.timing import UNROLL, NotAvailable, PythonSide  # noqa: E402

EMPTY = "(empty loop)"
COLLECTED = re.compile(r"Collected : (\d+)")


def all_rows(ctx):
    return object_rows(ctx) + property_rows(ctx) + dispatch_rows(ctx) + stream_rows(ctx)


def iterations_for(label):
    """Loop iterations (of UNROLL statements each): enough that one-off costs vanish."""
    if "10^6" in label or " MB" in label:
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


def instruction_counts(labels, jobs=4, keep=None, scale=1.0):
    """{label: {column: instructions per call, or the reason there is none}} of the rows whose
    label contains one of `labels`, with the empty loop's count removed (not from the callee's)."""
    ctx = Context()
    try:
        rows = [row for row in all_rows(ctx) if any(part in row.label for part in labels)]
        available = {row.label: [column for column in SIDES if row.sides.get(column) is not None] for row in rows}
    finally:
        ctx.close()

    def iterations(label):
        return max(1, int(iterations_for(label) * scale))

    empty, why = count(EMPTY, "module", iterations(EMPTY), keep)
    if empty is None:
        raise RuntimeError("the empty loop cannot be counted: " + why)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        counted = {(label, column): pool.submit(count, label, column, iterations(label), keep)
                   for label, columns in available.items() for column in columns}
    figures = {}
    for (label, column), job in counted.items():
        value, why = job.result()
        figures.setdefault(label, {})[column] = why if value is None else value - (empty if column != "callee" else 0)
    return [(row.label, figures.get(row.label, {})) for row in rows], empty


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
    try:
        rows, empty = instruction_counts(arguments.labels, arguments.jobs, arguments.keep)
    except RuntimeError as error:
        sys.exit(str(error))
    print_instructions(rows, empty, sys.stdout)


if __name__ == "__main__":
    main()
