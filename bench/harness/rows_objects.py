"""Wrapper objects: hash and equality through ObjectHost, and an option object's handle round trip."""

from harness.rows import Row
from harness.timing import CalleeSide, PythonSide, named_callee


def object_rows(ctx):
    interop = ctx.kalvero._kalvero._tamrix._interop
    floor, peer = ctx.floor, ctx.peer

    def pair(make):
        return lambda: {"a": make(ctx.new_handle()), "b": make(ctx.new_handle())}

    module_pair = pair(lambda handle: floor.adopt(interop._ArrListWrapper, handle))
    floor_pair = pair(floor.wrap)
    peer_pair = pair(peer.wrap) if peer else None

    def sides(statement, make_module, make_floor, make_peer, callee, callee_values):
        return {
            "module": PythonSide(statement, make_module),
            "floor": PythonSide(statement, make_floor),
            "pybind11": PythonSide(statement, make_peer) if peer else None,
            "callee": CalleeSide(named_callee(floor, callee), callee_values),
        }

    def floor_pair_values():
        values = floor_pair()
        return values["a"], values["b"]

    return [
        Row("hash of an interop wrapper",
            sides("hash(a)", module_pair, floor_pair, peer_pair, "hash", floor_pair_values)),
        Row("== of two interop wrappers",
            sides("a == b", module_pair, floor_pair, peer_pair, "equal", floor_pair_values)),
        Row("PdfConverterOptions() made and freed",
            sides("C()", lambda: {"C": ctx.api("PdfConverterOptions")},
                  lambda: {"C": floor.PdfConverterOptions},
                  lambda: {"C": peer.PdfConverterOptions},
                  "new_free", tuple)),
    ]
