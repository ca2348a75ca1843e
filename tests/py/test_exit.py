"""The interpreter's exit while a daemon thread is inside a .NET call that calls back into Python:
CPython ends such a thread by a forced unwind through the module's frames and the .NET side's."""

import os
import tempfile
import unittest

from support import run_python

SAMPLE = "kpres 1\nslide\ntext: Hello\n"

# A daemon thread merges in a loop, reading its names through Python code that gives the lock up:
# a sequence whose items take a moment, or a list (whose end the .NET side clears as an error, by
# running the traceback module). The main thread ends the interpreter meanwhile.
CHILD = """
import sys, threading, time, kalvero
folder, kind = sys.argv[1], sys.argv[2]
source = folder + "/in.kpres"

class SlowNames:
    def __len__(self):
        return 2
    def __getitem__(self, index):
        time.sleep(0.0005)
        if index >= 2:
            raise IndexError(index)
        return source

def merge():
    names = SlowNames() if kind == "sequence" else [source, source]
    while True:
        kalvero.PresentationMerger.process(names, folder + "/out.kpres")

for _ in range(3):
    threading.Thread(target=merge, daemon=True).start()
time.sleep(0.2)
print("exiting", flush=True)
"""


# A daemon thread converts from io's own file over a pipe, so that .NET's memory itself is lent to
# its readinto, which gives the lock up while it waits; another process writes a byte now and then,
# so the thread keeps waking inside the loan. The main thread ends the interpreter meanwhile, with
# long work left for the collector at exit.
LENT_AT_EXIT = """
import io, os, subprocess, sys, threading, time, kalvero
kind = sys.argv[1]
TRICKLE = "import os, time\\nwhile True:\\n    os.write(1, b'x')\\n    time.sleep(0.001)"

read_end, write_end = os.pipe()
subprocess.Popen([sys.executable, "-c", TRICKLE], stdout=write_end, stderr=subprocess.DEVNULL)
os.close(write_end)

def convert():
    raw = io.FileIO(read_end, "r", closefd=False)
    source = raw if kind == "FileIO" else io.BufferedReader(raw)
    kalvero.PresentationToPdfConverter.process(source, io.BytesIO())

for _ in range(3):
    threading.Thread(target=convert, daemon=True).start()
garbage = [[] for _ in range(300000)]
for item in garbage:
    item.append(item)
time.sleep(0.1)
print("exiting", flush=True)
"""


class Exit(unittest.TestCase):
    def test_exit_is_clean_while_daemon_threads_call_back_from_net(self):
        for kind in ("sequence", "list"):
            with self.subTest(kind=kind), tempfile.TemporaryDirectory(prefix="kalvero-exit-") as folder:
                with open(os.path.join(folder, "in.kpres"), "w") as source:
                    source.write(SAMPLE)
                child = run_python("import sys; sys.argv[1:] = %r\n" % [folder, kind] + CHILD)
                self.assertEqual((child.returncode, child.stdout), (0, "exiting\n"), child.stderr)
                self.assertNotIn("terminate called", child.stderr)
                self.assertEqual(len(child.events("runtime", "shutdown")), 1)
                self.assertEqual(len(child.events("runtime", "exit")), 1)

    def test_exit_is_clean_while_daemon_threads_wait_in_a_lent_readinto(self):
        for kind in ("FileIO", "BufferedReader"):
            with self.subTest(kind=kind):
                child = run_python("import sys; sys.argv[1:] = %r\n" % [kind] + LENT_AT_EXIT)
                self.assertEqual((child.returncode, child.stdout), (0, "exiting\n"), child.stderr)
                self.assertNotIn("terminate called", child.stderr)


if __name__ == "__main__":
    unittest.main()
