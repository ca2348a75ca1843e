"""Fails unless a shared library exports exactly the given symbols (its other code stays hidden)."""

import subprocess
import sys


def main(library, *expected):
    listing = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True, check=True)
    exported = sorted(line.split()[-1] for line in listing.stdout.splitlines() if line.strip())
    if exported != sorted(expected):
        print(f"{library} exports {exported}, expected {sorted(expected)}", file=sys.stderr)
        return 1
    print(f"{library}: exports {exported}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
