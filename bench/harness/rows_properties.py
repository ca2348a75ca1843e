"""Property set and get on an option object, a row each per value kind."""

from harness.rows import Row
from harness.timing import CalleeSide, PythonSide, named_callee

LONG = 10 ** 6
PDF_OPTIONS = "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC"


class PropertyKind:
    """One property of one value kind. `value(impl)` makes the value set on a side's object, `impl`
    being kalvero, the floor or the peer; `callee` names the floor's callee loops set_<callee> and
    get_<callee>."""

    def __init__(self, ctx, label, attribute, owner, value, callee, returns=None):
        self.ctx, self.label, self.attribute, self.owner = ctx, label, attribute, owner
        self.value, self.callee, self.returns = value, callee, returns

    def environment(self, verb):
        """The stand-in setting of a row whose setter returns at once: the binding alone is timed
        (a getter must answer a value, so it keeps its work)."""
        if verb != "set" or self.returns is None:
            return {}
        return {"KALVERO_STANDIN_RETURN": "{}::set_{}".format(*self.returns)}

    def new_owner(self, impl):
        cls = self.ctx.api(self.owner) if impl is self.ctx.kalvero else getattr(impl, self.owner)
        return cls()

    def set_values(self, impl):
        return {"o": self.new_owner(impl), "v": self.value(impl)}

    def get_values(self, impl):
        o = self.new_owner(impl)
        setattr(o, self.attribute, self.value(impl))
        return {"o": o}

    def callee_values(self, verb):
        values = self.set_values(self.ctx.floor) if verb == "set" else self.get_values(self.ctx.floor)
        # The loop passes a str or a floor object among its items as the native value.
        return (values["o"], values["v"]) if "v" in values and self.callee in ("string", "class") else (values["o"],)

    def row(self, verb, implementations):
        statement = "o.{} = v".format(self.attribute) if verb == "set" else "o.{}".format(self.attribute)
        make = self.set_values if verb == "set" else self.get_values
        sides = {column: PythonSide(statement, lambda impl=impl: make(impl))
                 for column, impl in implementations.items() if impl is not None}
        sides["callee"] = CalleeSide(named_callee(self.ctx.floor, "{}_{}".format(verb, self.callee)),
                                     lambda: self.callee_values(verb))
        return Row("{} {} ({})".format(verb, self.label, self.attribute), sides, self.environment(verb))


def property_kinds(ctx):
    def handout(impl):
        cls = ctx.api("HandoutViewOptions") if impl is ctx.kalvero else impl.HandoutViewOptions
        return cls()

    pdf, image = "PdfConverterOptions", "ImageConverterOptions"
    return [
        PropertyKind(ctx, "bool", "show_hidden_slides", pdf, lambda impl: True, "bool"),
        PropertyKind(ctx, "int32", "image_width", image, lambda impl: 640, "int32"),
        PropertyKind(ctx, "uint8", "jpeg_quality", pdf, lambda impl: 50, "uint8"),
        PropertyKind(ctx, "float32", "sufficient_resolution", pdf, lambda impl: 150.0, "float32"),
        PropertyKind(ctx, "string of 10", "password", pdf, lambda impl: "p" * 10, "string"),
        PropertyKind(ctx, "string of 10^6", "password", pdf, lambda impl: "p" * LONG, "string",
                     returns=(PDF_OPTIONS, "Password")),
        PropertyKind(ctx, "enumeration", "compliance_level", pdf,
                     lambda impl: ctx.kalvero.PdfComplianceLevel.PDF_A1B, "enum"),
        PropertyKind(ctx, "class instance", "slides_view_options", pdf, handout, "class"),
    ]


def property_rows(ctx):
    implementations = {"module": ctx.kalvero, "floor": ctx.floor, "pybind11": ctx.peer}
    return [kind.row(verb, implementations) for kind in property_kinds(ctx) for verb in ("set", "get")]
