"""A row of a table: one measurement with a side per implementation, measured together."""

import contextlib
import os

from harness.timing import NotAvailable, measure

# The columns, in order: the module, the floor, the pybind11 peer, and the delegate alone.
SIDES = ("module", "floor", "pybind11", "callee")


class Row:
    """`sides` maps a column to its side (None: the column does not apply). `environment` holds
    stand-in settings in force while the row is prepared and measured."""

    def __init__(self, label, sides, environment=None):
        self.label, self.sides, self.environment = label, sides, environment or {}


class RowResult:
    def __init__(self, label, figures=None, missing=None, unavailable=None):
        self.label = label
        self.figures = figures or {}    # column: ns per call
        self.missing = missing or {}    # column: why it has no figure
        self.unavailable = unavailable  # why the row has no figures at all


@contextlib.contextmanager
def standin_settings(settings):
    """The stand-ins read their settings at every call, so setting them here takes effect at once."""
    saved = {name: os.environ.get(name) for name in settings}
    os.environ.update(settings)
    try:
        yield
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def run_row(row, settings):
    with standin_settings(row.environment):
        ready, missing = {}, {}
        for column in SIDES:
            side = row.sides.get(column)
            if side is None:
                continue
            try:
                side.prepare()
                ready[column] = side
            except NotAvailable as error:
                missing[column] = str(error)
        for column in ("module", "floor"):
            if column in missing:
                return RowResult(row.label, unavailable="{} side: {}".format(column, missing[column]))
        return RowResult(row.label, measure(ready, settings), missing)
