"""The printed tables: ns per call of each side, and the module's ratios to the others."""

from harness.rows import SIDES

LABEL_WIDTH = 46
NUMBER_WIDTH = 10
COLUMNS = list(SIDES) + ["m/floor", "m/pyb11", "net m/f", "net m/p"]

LEGEND = """\
  module, floor, pybind11: ns per call from Python; callee: the stand-in's delegate alone, called
  from C; m/floor, m/pyb11: the module's figure over the floor's and pybind11's; net m/f, net m/p:
  the same without the callee's cost, (module - callee) / (floor - callee): what the bindings add
  ("~" where a difference is within the samples' median absolute deviation)."""


def ns_text(figure):
    if figure is None:
        return "-"
    value = figure.median
    return "{:,.0f}".format(value) if abs(value) >= 100 else "{:.1f}".format(value)


def ratio_text(numerator, denominator):
    if numerator is None or denominator is None or denominator <= 0:
        return "-"
    return "{:.2f}x".format(numerator / denominator)


def net_ratio_text(module, other, callee):
    """(module - callee) / (other - callee), or "~" when a difference is lost in the spread."""
    if module is None or other is None or callee is None:
        return "-"
    for figure in (module, other):
        if figure.median - callee.median <= figure.spread + callee.spread:
            return "~"
    return ratio_text(module.median - callee.median, other.median - callee.median)


def print_table(title, results, out):
    print(title, file=out)
    print("  " + "".ljust(LABEL_WIDTH) + "".join(c.rjust(NUMBER_WIDTH) for c in COLUMNS), file=out)
    notes = []
    for result in results:
        label = "  " + result.label.ljust(LABEL_WIDTH)
        if result.unavailable is not None:
            print(label + "  not available yet ({})".format(result.unavailable), file=out)
            continue
        module, floor, peer, callee = (result.figures.get(side) for side in SIDES)
        median = lambda figure: figure.median if figure is not None else None  # noqa: E731
        cells = [ns_text(result.figures.get(side)) for side in SIDES]
        cells += [ratio_text(median(module), median(floor)), ratio_text(median(module), median(peer)),
                  net_ratio_text(module, floor, callee), net_ratio_text(module, peer, callee)]
        print(label + "".join(c.rjust(NUMBER_WIDTH) for c in cells), file=out)
        for side, why in result.missing.items():
            notes.append("{}: no {} figure ({})".format(result.label, side, why))
    for note in notes:
        print("    note: " + note, file=out)
    print(file=out)


INSTRUCTION_COLUMNS = list(SIDES) + ["m/floor", "binding", "m/pyb11", "binding"]


def binding_ratio(module, other, callee):
    """(module - callee) / (other - callee): what the bindings add, the stand-in's callee set aside
    (no callee: the figures as they are)."""
    callee = callee if isinstance(callee, float) else 0.0
    return ratio_text(module - callee, other - callee)


def print_instructions(rows, empty, out):
    """Instructions per call counted by callgrind, `rows` as [(label, {column: figure or why})]."""
    print("Instructions per call (callgrind), the empty loop's {:.0f} removed; m/floor, m/pyb11: the module's "
          "over the others';".format(empty), file=out)
    print("  binding: the same with the callee's instructions taken from both sides", file=out)
    print("  " + "".ljust(LABEL_WIDTH) + "".join(c.rjust(NUMBER_WIDTH) for c in INSTRUCTION_COLUMNS), file=out)
    notes = []
    for label, figures in rows:
        number = {column: value for column, value in figures.items() if isinstance(value, float)}
        cells = ["{:,.0f}".format(number[column]) if column in number else "-" for column in SIDES]
        module, callee = number.get("module"), number.get("callee")
        for other in ("floor", "pybind11"):
            if module is None or other not in number:
                cells += ["-", "-"]
            else:
                cells += [ratio_text(module, number[other]), binding_ratio(module, number[other], callee)]
        print("  " + label.ljust(LABEL_WIDTH) + "".join(c.rjust(NUMBER_WIDTH) for c in cells), file=out)
        notes += ["{}: no {} figure ({})".format(label, column, why) for column, why in figures.items()
                  if not isinstance(why, float)]
    for note in notes:
        print("    note: " + note, file=out)
    print(file=out)
