"""A wrapped .NET List`1 against the floor's list, and Python's own list for scale (the rows marked
"list": their module column is the Python list)."""

import ctypes

from harness.rows import Row
from harness.timing import PythonSide

SMALL, LARGE = 10, 100000


def collection_rows(ctx):
    interop = ctx.kalvero._kalvero._tamrix._interop
    interop._IListWrapper._type_of()  # binds the tables that an adopted wrapper calls straight away
    new = ctx.control.standin_control_new_collection
    new.restype, new.argtypes = ctypes.c_size_t, [ctypes.c_char_p, ctypes.py_object]

    def module(n):
        return lambda: {"c": ctx.floor.adopt(interop._IListWrapper, new(b"List", list(range(n))))}

    def floor(n):
        return lambda: {"c": ctx.floor.wrap_list(new(b"List", list(range(n))))}

    def python(n):
        return lambda: {"c": list(range(n))}

    cases = [
        ("len(c)", "len(c)", SMALL),
        ("c[i]", "c[5]", SMALL),
        ("c[i] = v", "c[5] = 7", SMALL),
        ("x in c (found at 7 of 10)", "7 in c", SMALL),
        ("iteration of 10^5 items (per run)", "for x in c: pass", LARGE),
        ("c[a:b] of 10^4 items", "c[100:10100]", LARGE),
        ("append (growing from 10^5)", "c.append(7)", LARGE),
    ]
    rows = []
    for label, statement, n in cases:
        rows.append(Row(label, {"module": PythonSide(statement, module(n)), "floor": PythonSide(statement, floor(n))}))
        rows.append(Row("  list: " + label, {"module": PythonSide(statement, python(n)),
                                             "floor": PythonSide(statement, floor(n))}))
    return rows
