"""Import time of `kalvero`, against the interpreter's start with the same standard modules."""

import os
import statistics
import subprocess
import sys
import time

# Prints the standard modules that `import kalvero` brings in, one line.
LIST_MODULES = """
import sys
before = set(sys.modules)
import kalvero
new = set(sys.modules) - before
print(" ".join(sorted(m for m in new if m.split(".")[0] not in ("kalvero", "_kalvero"))))
"""

# Times `import kalvero` inside a process that has imported those modules already.
IN_PROCESS = """
{imports}
import time
start = time.perf_counter()
import kalvero
print(time.perf_counter() - start)
"""


def child(code):
    return subprocess.run([sys.executable, "-c", code], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, env=os.environ.copy())


def standard_modules():
    """The modules `import kalvero` imports beside its own, as one import statement."""
    done = child(LIST_MODULES)
    if done.returncode != 0:
        raise RuntimeError("import kalvero failed: " + done.stderr.strip().splitlines()[-1])
    names = done.stdout.split()
    # Only those that import by name (some are entries of others, made on the way).
    importable = [name for name in names if child("import " + name).returncode == 0]
    return importable, ("import " + ", ".join(importable)) if importable else "pass"


def wall_ms(code):
    start = time.perf_counter()
    done = child(code)
    spent = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(done.stderr.strip().splitlines()[-1])
    return spent * 1e3


def import_figures(settings):
    """{label: ms} with the standard modules' names."""
    names, imports = standard_modules()
    rounds = 1 if settings.short else 15
    start_only, with_kalvero, inside = [], [], []
    for _ in range(rounds):
        start_only.append(wall_ms(imports))
        with_kalvero.append(wall_ms(imports + "\nimport kalvero"))
        done = child(IN_PROCESS.format(imports=imports))
        inside.append(float(done.stdout.split()[-1]) * 1e3)
    return names, rounds, {
        "start": statistics.median(start_only),
        "start_kalvero": statistics.median(with_kalvero),
        "inside": statistics.median(inside),
    }


def print_imports(settings, out):
    try:
        names, rounds, f = import_figures(settings)
    except Exception as error:
        print("Import time: not available ({})".format(error), file=out)
        return
    print("Import time (ms, median of {} fresh interpreters)".format(rounds), file=out)
    print("  interpreter start with the standard modules that kalvero imports  {:8.1f}".format(f["start"]), file=out)
    print("  the same, then import kalvero                                     {:8.1f}  {:.2f}x".format(
        f["start_kalvero"], f["start_kalvero"] / f["start"]), file=out)
    print("  import kalvero alone, timed inside the process                    {:8.1f}".format(f["inside"]), file=out)
    print("  standard modules: " + (" ".join(names) or "none"), file=out)
    print(file=out)
