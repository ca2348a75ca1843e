"""Import time of `kalvero`: what it adds to a bare interpreter start, in fresh interpreters."""

import os
import subprocess
import sys
import time

# Times `import kalvero` inside the process, after the start.
IN_PROCESS = """
import time
start = time.perf_counter()
import kalvero
print(time.perf_counter() - start)
"""


def child(code):
    return subprocess.run([sys.executable, "-c", code], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, env=os.environ.copy())


def wall_ms(code):
    start = time.perf_counter()
    done = child(code)
    spent = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(done.stderr.strip().splitlines()[-1])
    return spent * 1e3


def import_figures(settings):
    """The least of several fresh interpreters (ms): a bare start, a start that imports kalvero,
    and the import timed inside the process."""
    rounds = 1 if settings.short else 15
    bare, with_kalvero, inside = [], [], []
    for _ in range(rounds):
        bare.append(wall_ms("pass"))
        with_kalvero.append(wall_ms("import kalvero"))
        done = child(IN_PROCESS)
        inside.append(float(done.stdout.split()[-1]) * 1e3)
    return rounds, min(bare), min(with_kalvero), min(inside)


def print_imports(settings, out):
    try:
        rounds, bare, with_kalvero, inside = import_figures(settings)
    except Exception as error:
        print("Import time: not available ({})".format(error), file=out)
        return
    print("Import time (ms, the least of {} fresh interpreters)".format(rounds), file=out)
    print("  a bare interpreter start (python -c pass)                         {:8.1f}".format(bare), file=out)
    print("  a start that imports kalvero                                      {:8.1f}".format(with_kalvero), file=out)
    print("  what the import adds to the bare start                            {:8.1f}".format(
        with_kalvero - bare), file=out)
    print("  import kalvero alone, timed inside the process                    {:8.1f}".format(inside), file=out)
    print(file=out)
