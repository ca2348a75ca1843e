"""`process` dispatch: the second and the last overload of every converter class, the first for
reference, the demo's own call, the error paths, and no match.

The stand-in's conversions read and write files. KALVERO_STANDIN_RETURN makes the converters'
methods return at once, so that the rows time the bindings; the rows where .NET raises
(KALVERO_STANDIN_THROW, every side catching the same RuntimeError, whose text also shows which
overload ran) time the error path; one row keeps the stand-in's conversion, for scale."""

import io

from harness.rows import Row
from harness.timing import CalleeSide, PythonSide

# Class, its .NET wrapper class, the floor's name and the peer's function, and each overload's
# argument names over a (input), b (output), s and t (streams), o (options), c (format), m (mode),
# n (names), and the options class.
CONVERTERS = [
    ("PresentationConverter", "TmxNs_Kalvero.TmxCs_Presenta_799BF945", "converter",
     ["a, b", "a, b, c", "s, t, c"], None),
    ("PresentationMerger", "TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF", "merger", ["n, b"], None),
    ("PresentationTextExtractor", "TmxNs_Kalvero.TmxCs_Presenta_245C4208", "text", ["a, m", "s, m"], None),
    ("PresentationToHtmlConverter", "TmxNs_Kalvero.TmxCs_Presenta_47CD11CC", "html",
     ["a, b", "a, b, o", "s, t", "s, t, o"], "HtmlConverterOptions"),
    ("PresentationToJpegConverter", "TmxNs_Kalvero.TmxCs_Presenta_E2293843", "jpeg",
     ["a", "a, b", "a, b, o"], "ImageConverterOptions"),
    ("PresentationToPdfConverter", "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C", "pdf",
     ["a, b", "a, b, o", "s, t", "s, t, o"], "PdfConverterOptions"),
    ("PresentationToPngConverter", "TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6", "png",
     ["a", "a, b", "a, b, o"], "ImageConverterOptions"),
    ("PresentationToSvgConverter", "TmxNs_Kalvero.TmxCs_Presenta_00EC9A47", "svg",
     ["a", "a, b", "a, b, o"], "SvgConverterOptions"),
    ("PresentationToTiffConverter", "TmxNs_Kalvero.TmxCs_Presenta_8F37997F", "tiff",
     ["a", "a, b", "a, b, o"], "TiffConverterOptions"),
]
ORDINALS = ["1st", "2nd", "3rd", "4th"]
RETURN_AT_ONCE = {"KALVERO_STANDIN_RETURN": ",".join(net + "::*" for _, net, _, _, _ in CONVERTERS)}
PRESENTATION = "kpres 1\nslide\ntext: Hello\nnotes: Say hello\n"


class Dispatch:
    """The sides of one dispatch row: the module calls <Class>.process, the floor its function
    for the overload that matches, the peer its overloaded one, each with the same statement."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.input = ctx.path("in.kpres")
        with open(self.input, "w") as presentation:
            presentation.write(PRESENTATION)
        self.output = ctx.path("out.pdf")

    def values(self, impl, options):
        kalvero = self.ctx.kalvero
        names = {"a": self.input, "b": self.output, "s": io.BytesIO(), "t": io.BytesIO(), "n": [self.input],
                 "c": kalvero.ConvertFormat.PPTX, "m": kalvero.TextExtractionMode.ARRANGED}
        if options is not None:
            names["o"] = (self.ctx.api(options) if impl is kalvero else getattr(impl, options))()
        return names

    def sides(self, cls, short, number, call, options, caught=None, expect=None, callee=True):
        ctx = self.ctx
        statement = "f({})".format(call)
        floor_function = "process_{}_{}".format(short, number)
        peer_function = "process_" + short

        def make(impl, function):
            def values():
                names = self.values(impl, options)
                names["f"] = ctx.api(cls).process if impl is ctx.kalvero else getattr(impl, function)
                return names
            return values

        sides = {
            "module": PythonSide(statement, make(ctx.kalvero, None), caught, expect),
            "floor": PythonSide(statement, make(ctx.floor, floor_function), caught,
                                None if caught is TypeError else expect),
            "pybind11": PythonSide(statement, make(ctx.peer, peer_function), caught, expect) if ctx.peer else None,
        }
        if callee:
            def callee_values():
                names = self.values(ctx.floor, options)
                return [names[name.strip().split("=")[-1]] for name in call.split(",")]
            sides["callee"] = CalleeSide(getattr(ctx.floor, "callee_{}_{}".format(short, number)), callee_values)
        return sides


def dispatch_rows(ctx):
    d = Dispatch(ctx)
    rows = []
    pdf = CONVERTERS[5]
    cls, net, short, overloads, options = pdf
    rows.append(Row("PDF 1st of 4 (names)", d.sides(cls, short, 0, overloads[0], options), RETURN_AT_ONCE))
    for cls, net, short, overloads, options in CONVERTERS:
        count = len(overloads)
        for number in sorted({min(1, count - 1), count - 1}):
            label = "{} {} of {} ({})".format(cls[len("Presentation"):] or cls, ORDINALS[number], count,
                                             overloads[number])
            rows.append(Row(label, d.sides(cls, short, number, overloads[number], options), RETURN_AT_ONCE))
    # The demo's own call: two names by position, the options by keyword.
    rows.append(Row("demo: PDF (a, b, options=o)", d.sides(cls_of(pdf), "pdf", 1, "a, b, options=o", options_of(pdf)),
                    RETURN_AT_ONCE))
    # The error path: the matching overload's .NET call raises.
    raised = RuntimeError
    for (cls, net, short, overloads, options), number in ((pdf, 1), (CONVERTERS[4], 2)):
        rows.append(Row("{} {} of {}, .NET raises".format(cls[len("PresentationTo"):], ORDINALS[number],
                                                        len(overloads)),
                        d.sides(cls, short, number, overloads[number], options, caught=raised,
                                expect="{}::call_00{}_Process".format(net, number)),
                        {"KALVERO_STANDIN_THROW": net + "::*"}))
    rows.append(Row("PDF 1st of 4 with the stand-in's conversion", d.sides(cls_of(pdf), "pdf", 0, "a, b", None)))
    # No match: every overload refuses the two ints; the floor is one refused parse.
    for cls, net, short, overloads, options in (CONVERTERS[2], CONVERTERS[4], pdf):
        rows.append(Row("no match, {} overloads ({})".format(len(overloads), cls[len("Presentation"):]),
                        d.sides(cls, short, len(overloads) - 1, "1, 2", None, caught=TypeError, callee=False)))
    return rows


def cls_of(converter):
    return converter[0]


def options_of(converter):
    return converter[4]
