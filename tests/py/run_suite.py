"""Runs one unittest suite in its own interpreter and fails it when the stand-in .NET side reports
a leaked, doubly freed or unknown handle at the process's exit."""

import os
import subprocess
import sys
import tempfile

from support import handle_defects, read_log


def main(suite):
    with tempfile.TemporaryDirectory(prefix="kalvero-suite-") as folder:
        log = os.path.join(folder, "standin.log")
        env = dict(os.environ, KALVERO_STANDIN_LOG=log)
        code = subprocess.call([sys.executable, "-m", "unittest", suite], env=env)
        defects = handle_defects(read_log(log)) if os.path.exists(log) else []
    for defect in defects:
        print(f"{suite}: the stand-in .NET side reports {defect}", file=sys.stderr)
    return code or (1 if defects else 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
