"""Readiness of the interop wrapper types, end to end against the stand-in .NET side: each type
binds the delegate tables of the .NET classes its code calls at its first use, never at import,
and a table that cannot be bound makes every type built on it unusable for the rest of the
process."""

import json
import unittest

from support import DESCRIBE_CHAIN, run_python

INTEROP = "Kalvero.Tamrix.Interop."
CONSTRUCTOR = "type has no available constructor"
NOT_INITIALIZED = "one or more refereced type is not initialized"
MISSING_METHOD = -2146233069

# Each class's methods in the order the .NET side is asked for them.
CASTS = ["btp_IsAssignable", "btp_TypeOf", "btp_CastTo", "btp_CastAs"]
CASTS_AND_REINTERPRET = ["btp_IsAssignable", "btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs"]
METHODS = {
    "KaApiArrayList": ["SqLength", "Add", "Remove", "Clear", "SqContains", "SqGetItem", "SqGetItemNoCheck",
                       "SqSetItem", "SqSetItemNoChek", "Insert", "RemoveAt", "Pop", "SqInplaceConcat",
                       "SqInplaceRepeat", "MpSetItems", "MpRemoveItems", "Reverse", "Sort", "IndexBy", "CountOf",
                       "EnsureCapacity", "CreateInstanceFromPyList", "CreateInstanceFromPySequence"]
                      + CASTS_AND_REINTERPRET,
    "KaApiArray": ["SqLength", "SqContains", "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek",
                   "MpSetItems", "Reverse", "Sort", "IndexBy", "CountOf", "CreateInstanceFromPyList",
                   "CreateInstanceFromPySequence"] + CASTS_AND_REINTERPRET,
    "KaApiCollectionBase": ["CreateInstanceFromPyList", "CreateInstanceFromPySequence"] + CASTS_AND_REINTERPRET,
    "KaApiReadOnlyCollectionBase": ["CreateInstanceFromPyList", "CreateInstanceFromPySequence"]
                                   + CASTS_AND_REINTERPRET,
    "KaApiDisposable": CASTS,
    "KaApiCntCollection": ["SqLength", "SqContains", "CountOf", "CreateInstanceFromPyList",
                           "CreateInstanceFromPyIterable"] + CASTS,
    "KaApiCntList": ["SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoCheck", "Add", "Insert", "Remove",
                     "RemoveAt", "Pop", "Clear", "SqInplaceConcat", "SqInplaceRepeat", "MpSetItems", "MpRemoveItems",
                     "Reverse", "Sort", "IndexBy", "SqContains", "CountOf", "CreateInstanceFromPyList",
                     "CreateInstanceFromPySequence"] + CASTS,
    "KaApiEnumerator": ["MoveNext"] + CASTS,
    "KaApiEnumerable": ["GetEnumerator", "CreateInstanceFromPyIterable"] + CASTS,
    "KaApiStream": ["CanRead", "CanSeek", "CanWrite", "Length", "Position", "Close", "Flush", "Read", "Seek",
                    "SetLength", "Write"] + CASTS_AND_REINTERPRET,
}

# The tables each type consults, its own first.
TABLES = {
    "_IterableWrapper": ["KaApiEnumerable"],
    "_IterWrapper": ["KaApiEnumerator"],
    "_IDisposableWrapper": ["KaApiDisposable"],
    "_IColWrapper": ["KaApiCntCollection", "KaApiEnumerable"],
    "_IListWrapper": ["KaApiCntList", "KaApiCntCollection", "KaApiEnumerable"],
    "_RoColBaseWrapper": ["KaApiReadOnlyCollectionBase", "KaApiCntCollection", "KaApiEnumerable"],
    "_ColBaseWrapper": ["KaApiCollectionBase", "KaApiCntList", "KaApiCntCollection", "KaApiEnumerable"],
    "_ArrayWrapper": ["KaApiArray", "KaApiEnumerable"],
    "_ArrListWrapper": ["KaApiArrayList", "KaApiEnumerable"],
    "_StreamWrapper": ["KaApiStream"],
}

# Calls interop types one after the other, marking the log before each call, and prints the error
# chain of each call (null when it succeeded).
CALLS = DESCRIBE_CHAIN + """
import os
from kalvero import _kalvero
interop = _kalvero._tamrix._interop
def call(name):
    with open(os.environ["KALVERO_STANDIN_LOG"], "a") as log:
        log.write("test call type=" + name + "\\n")
    try:
        getattr(interop, name)()
        return None
    except BaseException as error:
        return describe_chain(error)
"""


def binding_error(kaapi_class, method, code=MISSING_METHOD):
    return (f"While initializing the host for the '{INTEROP}{kaapi_class} (Assembly=TmxInterop.Kalvero)' type, an "
            f"error occurred - Method '{method}' not found (error={code})")


def bound(kaapi_class, refused=None):
    """The requests that bind a class: all its methods, or up to the refused one."""
    methods = METHODS[kaapi_class]
    if refused is None:
        return [(kaapi_class, m, "ok") for m in methods]
    stop = methods.index(refused)
    return [(kaapi_class, m, "ok") for m in methods[:stop]] + [(kaapi_class, refused, "hidden")]


def run_calls(names, **settings):
    """Calls the types in a fresh interpreter: each call's error chain as (type, text) pairs, and
    the KaApi delegate requests made during the import (first) and during each call."""
    child = run_python(CALLS + f"print(json.dumps([call(n) for n in {names!r}]))", **settings)
    if child.returncode != 0:
        raise AssertionError(child.stderr)
    chains = json.loads(child.stdout.splitlines()[-1])
    requests = [[]]
    for source, event, fields in child.log:
        if (source, event) == ("test", "call"):
            requests.append([])
        elif (source, event) == ("runtime", "create_delegate") and fields["type"].startswith(INTEROP + "KaApi"):
            requests[-1].append((fields["type"][len(INTEROP):], fields["method"], fields["result"]))
    for chain in chains:
        if chain is not None:
            assert all(link["cause_is_context"] for link in chain), chain
    return [None if c is None else [(link["type"], link["text"]) for link in c] for c in chains], requests


class Readiness(unittest.TestCase):
    def test_each_type_binds_its_tables_at_first_use_and_only_once(self):
        for name, tables in TABLES.items():
            with self.subTest(type=name):
                chains, requests = run_calls([name, name])
                self.assertEqual(chains, [[("TypeError", CONSTRUCTOR)]] * 2)
                # Nothing at import, every table in order at the first call, nothing more after.
                self.assertEqual(requests, [[], [r for c in tables for r in bound(c)], []])

    def test_a_failed_table_fails_the_types_built_on_it_for_good(self):
        chained = lambda text: [("TypeError", NOT_INITIALIZED), ("TypeError", text)]
        alone = lambda text: [("TypeError", text)]
        enumerable = binding_error("KaApiEnumerable", "GetEnumerator")
        cnt_list = binding_error("KaApiCntList", "btp_CastAs")
        # (hidden methods, extra settings, [(type called, its error chain, the requests of the call)])
        cases = [
            ("KaApiEnumerable::GetEnumerator", {}, [
                ("_ArrayWrapper", chained(enumerable),
                 bound("KaApiArray") + bound("KaApiEnumerable", refused="GetEnumerator")),
                ("_IterableWrapper", alone(enumerable), []),
                ("_ArrayWrapper", chained(enumerable), []),
                ("_IterWrapper", alone(CONSTRUCTOR), bound("KaApiEnumerator")),
            ]),
            ("KaApiArrayList::SqLength", {"KALVERO_STANDIN_HIDE_RC": "0x80131522"}, [
                ("_ArrListWrapper", alone(binding_error("KaApiArrayList", "SqLength", -2146233054)),
                 bound("KaApiArrayList", refused="SqLength")),
                ("_ArrListWrapper", alone(binding_error("KaApiArrayList", "SqLength", -2146233054)), []),
            ]),
            ("KaApiCollectionBase::btp_CastTo", {}, [
                ("_ColBaseWrapper", alone(binding_error("KaApiCollectionBase", "btp_CastTo")),
                 bound("KaApiCollectionBase", refused="btp_CastTo")),
            ]),
            ("KaApiCntList::btp_CastAs", {}, [
                ("_ColBaseWrapper", chained(cnt_list),
                 bound("KaApiCollectionBase") + bound("KaApiCntList", refused="btp_CastAs")),
                ("_IListWrapper", alone(cnt_list), []),
                ("_IColWrapper", alone(CONSTRUCTOR), bound("KaApiCntCollection") + bound("KaApiEnumerable")),
            ]),
            ("KaApiStream::*", {}, [
                ("_StreamWrapper", alone(binding_error("KaApiStream", "CanRead")),
                 bound("KaApiStream", refused="CanRead")),
            ]),
        ]
        for hidden, settings, calls in cases:
            with self.subTest(hidden=hidden):
                chains, requests = run_calls([name for name, _, _ in calls],
                                             KALVERO_STANDIN_HIDE=INTEROP + hidden, **settings)
                self.assertEqual(requests[0], [])
                for (name, chain, made), got_chain, got_made in zip(calls, chains, requests[1:]):
                    self.assertEqual((name, got_chain), (name, chain))
                    self.assertEqual((name, got_made), (name, made))


if __name__ == "__main__":
    unittest.main()
