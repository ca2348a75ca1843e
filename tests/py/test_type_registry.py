"""The type registry against the stand-in .NET side: object type names come from ExchangeHost
GetTypeName through the module's UTF-16 builder, and each cache asks .NET as often as its rule
allows, by type id. The fixture holds a registry of its own, on a host it shares with the module."""

import json
import unittest

from support import INTEROP_ASSEMBLY, run_python

CHILD = f"""
import ctypes, json, os
from kalvero import _kalvero
import _fixture_registry as registry

control = ctypes.PyDLL({INTEROP_ASSEMBLY!r})
new = control.standin_control_new_object
new.restype, new.argtypes = ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_uint32]
free = control.standin_control_free_object
free.argtypes = [ctypes.c_size_t]

registry.bind()
registry.register("Kalvero.SlideText", int)
registry.register("Kalvero.Presentation", str)
registry.register("Kalvero.Presentation", bytes)
handles = {{"slide": new(b"Kalvero.SlideText", 300), "slide2": new(b"Kalvero.SlideText", 300),
            "presentation": new(b"Kalvero.Presentation", 301), "object": new(b"System.Object", 302),
            "dead": 999999}}

def step(cache, name, type_id):
    with open(os.environ["KALVERO_STANDIN_LOG"], "a") as log:
        log.write("test step\\n")
    found, error = (registry.by_ref if cache == "ref" else registry.by_handle)(handles[name], type_id)
    return [found and found.__name__, error]

results = [step(*s) for s in json.loads(os.environ["STEPS"])]
names = [registry.find(n) and registry.find(n).__name__ for n in ("Kalvero.SlideText", "kalvero.SlideText")]
for name, handle in handles.items():
    if name != "dead":
        free(handle)
print(json.dumps({{"results": results, "names": names, "handles": handles}}))
"""

DEAD = "Proxy error(System.InvalidOperationException): Handle 999999 does not refer to a live object."

# (cache, object, type id) → (the type found, the error left pending, the objects whose name was asked)
STEPS = [
    # An unregistered type id: the ref cache remembers the miss, the handle cache does not.
    (("ref", "object", 302), (None, None, ["object"])),
    (("ref", "object", 302), (None, None, [])),
    (("handle", "object", 302), (None, None, ["object"])),
    (("handle", "object", 302), (None, None, ["object"])),
    # A registered one: once per cache, and by type id whatever the handle.
    (("handle", "slide", 300), ("int", None, ["slide"])),
    (("handle", "slide2", 300), ("int", None, [])),
    (("ref", "slide2", 300), ("int", None, ["slide2"])),
    (("ref", "slide", 300), ("int", None, [])),
    # The later registration of a name holds.
    (("ref", "presentation", 301), ("bytes", None, ["presentation"])),
    # A failed GetTypeName (no name) leaves its error and is remembered as a miss.
    (("ref", "dead", 303), (None, DEAD, ["dead"])),
    (("ref", "slide", 303), (None, None, [])),
]


class TypeRegistry(unittest.TestCase):
    def test_dotnet_is_asked_once_per_type_id_where_the_cache_allows(self):
        child = run_python(CHILD, STEPS=json.dumps([s for s, _ in STEPS]))
        self.assertEqual(child.returncode, 0, child.stderr)
        out = json.loads(child.stdout.splitlines()[-1])
        by_handle = {str(h): name for name, h in out["handles"].items()}
        asked = []
        for source, event, fields in child.log:
            if (source, event) == ("test", "step"):
                asked.append([])
            elif (source, event) == ("interop", "GetTypeName") and asked:
                asked[-1].append(by_handle[fields["handle"]])
        self.assertEqual(len(asked), len(STEPS))
        for (step, (found, error, names)), result, made in zip(STEPS, out["results"], asked):
            self.assertEqual((step, result, made), (step, [found, error], names))
        self.assertEqual(out["names"], ["int", None], "names compare exactly")


if __name__ == "__main__":
    unittest.main()
