"""What `process` tells of each overload before it parses, held against the parser itself: over a
table of calls to every converter class (positional values of every kind and the wrong ones,
counts too small and too large, every split into keywords, duplicate, unknown and odd keywords),
an overload said to fit is one the parser accepts, and one said to be refused is one it refuses.
The fixture is a private copy of the overloads with classes and enumerations of its own."""

import io
import itertools
import unittest

import kalvero

import _fixture_dispatch as fx
from support import run_json

CLASSES = ["PresentationConverter", "PresentationMerger", "PresentationTextExtractor",
           "PresentationToHtmlConverter", "PresentationToJpegConverter", "PresentationToPdfConverter",
           "PresentationToPngConverter", "PresentationToSvgConverter", "PresentationToTiffConverter"]


class OddKey(str):
    pass


def value_pool(types):
    """One value of every argument kind, wrong ones among them; an option class that is not ready
    has no instance."""
    values = [None, "in.kpres", "", 1, True, types["ConvertFormat"].PPTX, types["TextExtractionMode"].ARRANGED,
              ["a.kpres"], io.BytesIO(), kalvero.ConvertFormat.PPTX]
    # Another module's wrapper, which .NET judges, then the copy's own.
    classes = [kalvero.PdfConverterOptions] + [types[name] for name in (
        "PdfConverterOptions", "HtmlConverterOptions", "ImageConverterOptions", "SvgConverterOptions",
        "TiffConverterOptions")]
    for cls in classes:
        try:
            values.append(cls())
        except TypeError:
            pass
    return values


def is_wrapper(value):
    return "_kalvero_clr_host" in type(value).__dict__


def calls_for(keyword_lists, values):
    """(args, kwargs) to try on a class whose overloads take `keyword_lists`."""
    calls = [(args, None) for count in range(4) for args in itertools.product(values, repeat=count)]
    calls.append((tuple(values[:5]), None))
    names = sorted({keyword for keywords in keyword_lists for keyword in keywords})
    for keywords in keyword_lists:
        count = len(keywords)
        for args in itertools.islice(itertools.product(values[:8], repeat=count), 0, None, 37):
            for split in range(count + 1):
                named = dict(zip(keywords[split:], args[split:]))
                calls.append((args[:split], dict(reversed(list(named.items())))))
                if split < count:  # one given by position and by keyword
                    calls.append((args[:split + 1], dict(named)))
                if named:
                    first = next(iter(named))
                    for other in names + ["colour", OddKey(first), 7]:
                        if other != first:
                            changed = dict(named)
                            changed[other] = changed.pop(first)
                            calls.append((args[:split], changed))
                    calls.append((args[:split], dict(named, extra=None)))
                    calls.append((args[:split], dict(itertools.islice(named.items(), 1, None))))
    return calls


def disagreements(names):
    """Calls on which the fitting and the parser disagree, as texts; then the overloads that some
    call fitted, as [class, index] pairs."""
    types = fx.start()
    values = value_pool(types)
    found, fitted = [], set()
    for name in names:
        keyword_lists = fx.keywords(name)
        for args, kwargs in calls_for(keyword_lists, values):
            odd = any(is_wrapper(v) for v in args + tuple((kwargs or {}).values())) or any(
                type(key) is not str for key in kwargs or {})
            for index, (fit, refusal) in enumerate(zip(fx.fits(name, args, kwargs), fx.parses(name, args, kwargs))):
                if fit == "accepted":
                    fitted.add((name, index))
                if (fit == "accepted" and refusal is not None) or (fit == "refused" and refusal is None) or (
                        fit == "unknown" and not odd):
                    found.append("{}[{}] {} but the parser says {!r}: args={!r} kwargs={!r}".format(
                        name, index, fit, refusal, args, kwargs))
    return found[:10], sorted(fitted)


class FitAgreesWithTheParser(unittest.TestCase):
    def test_every_overload_of_every_class(self):
        found, fitted = disagreements(CLASSES)
        self.assertEqual(found, [])
        # Every overload fits some call.
        expected = [(name, index) for name in CLASSES for index in range(len(fx.keywords(name)))]
        self.assertEqual(fitted, sorted(expected))

    def test_classes_that_are_not_ready(self):
        # Another class's wrapper is refused without asking .NET; None is still taken.
        hidden = ["TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC::btp_IsAssignable",
                  "Kalvero.Tamrix.Generic.KaApiArray_CBE911FC::btp_IsAssignable"]
        found, fitted = run_json("""
import json
from test_dispatch_fit import disagreements
print(json.dumps(disagreements(["PresentationToPdfConverter", "PresentationMerger"])))
""", KALVERO_STANDIN_HIDE=",".join(hidden))
        self.assertEqual(found, [])
        self.assertEqual(fitted, [["PresentationMerger", 0]] +
                         [["PresentationToPdfConverter", index] for index in range(4)])


if __name__ == "__main__":
    unittest.main()
