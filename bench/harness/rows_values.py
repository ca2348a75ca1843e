"""Values for .NET: a Variant built and read per kind, lists and tuples walked by the .NET side,
and the merger's list of names. The module's side is the stand-in .NET side reading through the
registered service tables; each figure is for a whole list, so divide by its length for an item."""

import ctypes
import datetime
import decimal
import uuid

from harness.rows import Row
from harness.timing import PythonSide

ITEMS = 1000       # per value-kind row
WALKED = 100000    # per walk row
MISSING_FILE = "missing.kpres"


def value_rows(ctx):
    control, floor = ctx.control, ctx.floor
    read_list, walk_list, walk_tuple = (control.standin_control_read_list, control.standin_control_walk_list,
                                        control.standin_control_walk_tuple)
    for function in (read_list, walk_list, walk_tuple):
        function.restype, function.argtypes = ctypes.c_int64, [ctypes.py_object]
    options = ctx.api("PdfConverterOptions")()
    floor_wrapper = floor.PdfConverterOptions()
    kinds = [
        ("None", None, None), ("bool", True, True), ("int", 123456789, 123456789), ("float", 2.5, 2.5),
        ("str", "presentation", "presentation"), ("Decimal", decimal.Decimal("12345.678"), decimal.Decimal("12345.678")),
        ("datetime", datetime.datetime(2024, 5, 6, 7, 8, 9, 10), datetime.datetime(2024, 5, 6, 7, 8, 9, 10)),
        ("UUID", uuid.UUID(int=12345), uuid.UUID(int=12345)), ("wrapper", options, floor_wrapper),
    ]
    rows = []
    for label, value, floor_value in kinds:
        rows.append(Row("Variant and read, {} x{}".format(label, ITEMS), {
            "module": PythonSide("f(v)", lambda value=value: {"f": read_list, "v": [value] * ITEMS}),
            "floor": PythonSide("f(v)", lambda value=floor_value: {"f": floor.read_values, "v": [value] * ITEMS}),
        }))
    items = list(range(WALKED))
    rows.append(Row("list walked by .NET x{}".format(WALKED), {
        "module": PythonSide("f(v)", lambda: {"f": walk_list, "v": items}),
        "floor": PythonSide("f(v)", lambda: {"f": floor.walk_list, "v": items}),
    }))
    rows.append(Row("tuple walked by .NET x{}".format(WALKED), {
        "module": PythonSide("f(v)", lambda: {"f": walk_tuple, "v": tuple(items)}),
        "floor": PythonSide("f(v)", lambda: {"f": floor.walk_tuple, "v": tuple(items)}),
    }))
    # The names are read in full before the first input is looked for, which fails: no file work.
    merger = ctx.api("PresentationMerger")
    for count in (1, 10, 1000):
        names = [ctx.path(MISSING_FILE)] * count
        values = lambda function, names=names: {"f": function, "n": names, "o": ctx.path("merged.kpres")}
        rows.append(Row("PresentationMerger.process, {} names".format(count), {
            "module": PythonSide("f(n, o)", lambda values=values: values(merger.process), RuntimeError,
                                 "FileNotFoundException"),
            "floor": PythonSide("f(n, o)", lambda values=values: values(floor.merge_names), RuntimeError,
                                "FileNotFoundException"),
        }))
    return rows
