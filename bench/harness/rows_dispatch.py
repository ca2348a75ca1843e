"""`process` dispatch: the matching overload first, second or last of its class, and no match.

The stand-in's conversions read and write files. Two settings of the stand-in take that work out:
KALVERO_STANDIN_THROW makes a call raise at once instead (every side then catches the same
RuntimeError, whose text also shows which overload ran), and KALVERO_STANDIN_ANSWER makes a method
of an integer result answer a value and do nothing else (only the text extraction has such a
result). One row keeps the stand-in's conversion, for scale."""

import io

from harness.rows import Row
from harness.timing import CalleeSide, PythonSide

PDF = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C"
JPEG = "TmxNs_Kalvero.TmxCs_Presenta_E2293843"
TEXT = "TmxNs_Kalvero.TmxCs_Presenta_245C4208"
SKIP_WORK = {"KALVERO_STANDIN_THROW": ",".join(cls + "::*" for cls in (PDF, JPEG, TEXT))}
ANSWER_NOTHING = {"KALVERO_STANDIN_ANSWER": TEXT + "::call_000_Process=0"}
PRESENTATION = "kpres 1\nslide\ntext: Hello\nnotes: Say hello\n"


class Dispatch:
    """The sides of one dispatch row: `call` is the argument list of every side's call, over the
    names a (input), b (output), o (options), m (mode); the module calls <Class>.process, the floor
    its function for the overload that matches (or the named one), the peer its overloaded one."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.input = ctx.path("in.kpres")
        with open(self.input, "w") as presentation:
            presentation.write(PRESENTATION)
        self.output = ctx.path("out.pdf")

    def values(self, impl, kind, options):
        names = {"a": self.input, "b": self.output}
        if kind == "streams":
            names = {"a": io.BytesIO(), "b": io.BytesIO()}
        if options is not None:
            cls = self.ctx.api(options) if impl is self.ctx.kalvero else getattr(impl, options)
            names["o"] = cls()
        names["m"] = self.ctx.kalvero.TextExtractionMode(0) if kind == "mode" else None
        return names

    def sides(self, cls, floor_function, peer_function, call, kind="names", options=None,
              caught=None, expect=None, callee=None):
        ctx = self.ctx
        statement = "f({})".format(call)

        def make(impl, function):
            def values():
                names = self.values(impl, kind, options)
                names["f"] = getattr(ctx.api(cls), "process") if impl is ctx.kalvero else getattr(impl, function)
                return names
            return values

        sides = {
            "module": PythonSide(statement, make(ctx.kalvero, None), caught, expect),
            "floor": PythonSide(statement, make(ctx.floor, floor_function), caught,
                                None if caught is TypeError else expect),
            "pybind11": PythonSide(statement, make(ctx.peer, peer_function), caught, expect) if ctx.peer else None,
        }
        if callee is not None:
            def callee_values():
                names = self.values(ctx.floor, kind, options)
                return tuple(v for k, v in sorted(names.items()) if v is not None and k != "m")
            sides["callee"] = CalleeSide(ctx.floor, callee, callee_values)
        return sides


def dispatch_rows(ctx):
    d = Dispatch(ctx)
    pdf, jpeg, text = "PresentationToPdfConverter", "PresentationToJpegConverter", "PresentationTextExtractor"
    raised = RuntimeError
    rows = [
        Row("1st of 4 (PDF: names)", d.sides(
            pdf, "process_pdf_names", "process_pdf", "a, b", caught=raised,
            expect=PDF + "::call_000_Process", callee="pdf_names"), SKIP_WORK),
        Row("2nd of 4 (PDF: names, options)", d.sides(
            pdf, "process_pdf_names_options", "process_pdf", "a, b, o", options="PdfConverterOptions",
            caught=raised, expect=PDF + "::call_001_Process", callee="pdf_names_options"), SKIP_WORK),
        Row("4th of 4 (PDF: streams, options)", d.sides(
            pdf, "process_pdf_streams_options", "process_pdf", "a, b, o", kind="streams",
            options="PdfConverterOptions", caught=raised, expect=PDF + "::call_003_Process",
            callee="pdf_streams_options"), SKIP_WORK),
        Row("3rd of 3 (JPEG: names, options)", d.sides(
            jpeg, "process_jpeg_names_options", "process_jpeg", "a, b, o", options="ImageConverterOptions",
            caught=raised, expect=JPEG + "::call_002_Process", callee="jpeg_names_options"), SKIP_WORK),
        Row("1st of 2 doing nothing (text: name, mode)", d.sides(
            text, "process_text_name", "process_text", "a, m", kind="mode", callee="text_name"),
            ANSWER_NOTHING),
        Row("1st of 4 with the stand-in's conversion", d.sides(
            pdf, "process_pdf_names", "process_pdf", "a, b", callee="pdf_names")),
    ]
    # No match: every overload refuses the two ints; the floor is one refused parse.
    for count, cls, peer_function in ((2, text, "process_text"), (3, jpeg, "process_jpeg"), (4, pdf, "process_pdf")):
        rows.append(Row("no match, {} overloads ({})".format(count, cls[len("Presentation"):] or cls),
                        d.sides(cls, "process_pdf_names", peer_function, "1, 2", caught=TypeError)))
    return rows
