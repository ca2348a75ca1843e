"""What the suites share: the staged tree and one way to run code in a fresh interpreter."""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from urllib.parse import unquote

STAGE = os.environ.get("KALVERO_STAGE", "")
NETCORE_ROOT = os.path.join(STAGE, "netcore")
NETCORE_DIR = os.path.join(NETCORE_ROOT, "netcore8.0") + os.sep
ASSEMBLY_ROOT = os.path.join(STAGE, "assemblies")
ASSEMBLY_DIR = os.path.join(ASSEMBLY_ROOT, "interop") + os.sep
INTEROP_ASSEMBLY = os.path.join(ASSEMBLY_DIR, "TmxInterop.Kalvero.so")

# Every setting of the stand-ins starts with this; a child process sees only the ones it is given.
STANDIN_PREFIX = "KALVERO_STANDIN_"


def child_env(**settings):
    """The test's environment without stand-in settings, plus `settings` (None removes one)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(STANDIN_PREFIX)}
    for name, value in settings.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class ChildResult:
    """A finished child interpreter: its exit code, its output and the stand-ins' log."""

    def __init__(self, done, log):
        self.returncode, self.stdout, self.stderr, self.log = done.returncode, done.stdout, done.stderr, log

    def events(self, source=None, event=None):
        return [e for e in self.log if (source is None or e[0] == source) and (event is None or e[1] == event)]


def parse_log(text):
    """Lines of the stand-ins' log as (source, event, {key: value}) tuples, in order."""
    events = []
    for line in text.splitlines():
        source, event, *fields = line.split(" ")
        pairs = (field.split("=", 1) for field in fields if field)
        events.append((source, event, {unquote(k): unquote(v) for k, v in pairs}))
    return events


def read_log(path):
    with open(path, "rb") as log:
        return parse_log(log.read().decode("utf-8", "surrogateescape"))


def handle_defects(events):
    """What the log reports against the module's handling of handles, as texts."""
    defects = [f"{e[2].get('kind')} of handle {e[2].get('handle')} via {e[2].get('via')}"
               for e in events if e[:2] == ("runtime", "defect")]
    for _, _, counts in (e for e in events if e[:2] == ("runtime", "exit")):
        if any(counts.get(k, "0") != "0" for k in ("leaked", "double_free", "unknown_free")):
            defects.append("at exit: " + " ".join(f"{k}={v}" for k, v in counts.items()))
    return defects


def run_python(code, check_handles=True, binary=False, **settings):
    """Runs `code` in a fresh interpreter of the same version, with the stand-ins logging to a file
    of its own, and returns a ChildResult. Unless told otherwise, a handle leaked or freed badly by
    the child fails the test."""
    with tempfile.TemporaryDirectory(prefix="kalvero-child-") as folder:
        env = child_env(**settings)
        env.setdefault("KALVERO_STANDIN_LOG", os.path.join(folder, "standin.log"))
        done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True,
                              text=not binary, timeout=120)
        log_path = env["KALVERO_STANDIN_LOG"]
        log = read_log(log_path) if os.path.exists(log_path) else []
    if check_handles:
        defects = handle_defects(log)
        if defects:
            raise AssertionError(f"the child mishandled handles: {defects}\n{done.stderr}")
    return ChildResult(done, log)


def run_json(code, **settings):
    """Runs `code`, which prints one JSON document as its last line, and returns that document."""
    done = run_python(code, **settings)
    if done.returncode != 0:
        raise AssertionError(f"child failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return json.loads(done.stdout.splitlines()[-1])


# Child code: describes an exception and everything it is chained to.
DESCRIBE_CHAIN = """
import json
def describe_chain(error):
    chain = []
    while error is not None:
        chain.append({"type": type(error).__name__, "text": str(error),
                      "cause_is_context": error.__cause__ is error.__context__})
        error = error.__cause__ if error.__cause__ is not None else error.__context__
    return chain
"""


def import_failure(prelude="", **settings):
    """The chain of the error with which `import kalvero` fails in a fresh interpreter, outermost
    first, each entry {type, text, cause_is_context}; None when the import succeeds."""
    return run_json(DESCRIBE_CHAIN + textwrap.dedent(prelude) + """
try:
    import kalvero
    print(json.dumps(None))
except BaseException as error:
    print(json.dumps(describe_chain(error)))
""", **settings)


class LogWatch:
    """What the stand-ins log from now on in this process (the suite's own log, which the suite
    runner sets)."""

    def __init__(self):
        self.path = os.environ.get("KALVERO_STANDIN_LOG")
        if not self.path:
            raise unittest.SkipTest("the stand-in log is not set: run the suite through run_suite.py")
        self.start = os.path.getsize(self.path) if os.path.exists(self.path) else 0

    def events(self, source=None, event=None):
        with open(self.path, "rb") as log:
            log.seek(self.start)
            events = parse_log(log.read().decode("utf-8", "surrogateescape"))
        return [e for e in events if (source is None or e[0] == source) and (event is None or e[1] == event)]

    def calls(self, method=None):
        """The ObjectHost calls logged, as (method, fields)."""
        return [(e[2]["method"], e[2]) for e in self.events("interop", "call")
                if method is None or e[2]["method"] == method]


def control():
    """The interop stand-in's control API, with the interpreter lock kept while it calls back."""
    import ctypes
    lib = ctypes.PyDLL(INTEROP_ASSEMBLY)
    lib.standin_control_new_object.restype = ctypes.c_size_t
    lib.standin_control_new_object.argtypes = [ctypes.c_char_p, ctypes.c_uint32]
    lib.standin_control_free_object.argtypes = [ctypes.c_size_t]
    lib.standin_control_object_state.argtypes = [ctypes.c_size_t]
    lib.standin_control_set_hash.argtypes = [ctypes.c_size_t, ctypes.c_int32]
    lib.standin_control_set_text.argtypes = [ctypes.c_size_t, ctypes.c_char_p]
    lib.standin_control_set_equal.argtypes = [ctypes.c_size_t, ctypes.c_uint8]
    return lib
