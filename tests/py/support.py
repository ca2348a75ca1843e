"""What the suites share: the staged tree and one way to run code in a fresh interpreter."""

import json
import os
import subprocess
import sys
import textwrap

STAGE = os.environ.get("KALVERO_STAGE", "")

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


def run_python(code, **settings):
    """Runs `code` in a fresh interpreter of the same version; returns the completed process."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=child_env(**settings),
                          capture_output=True, text=True, timeout=120)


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
