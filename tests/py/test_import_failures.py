"""Each way the import can fail, in a fresh interpreter: the ImportError with its step code, and
the chain of errors beneath it."""

import textwrap
import unittest

from support import import_failure, run_json

DEPENDENCY = "Unable to import module dependencies. Cannot import the {0} module. "
LOAD_ERROR = "One or more errors occurred while loading the module '_kalvero' ({0})"


class ImportFailures(unittest.TestCase):
    def assert_chain(self, chain, *expected):
        """expected: (type, text) pairs, outermost first; a text ending in '...' is a prefix."""
        self.assertIsNotNone(chain, "the import succeeded")
        self.assertEqual(len(chain), len(expected), chain)
        for link, (kind, text) in zip(chain, expected):
            self.assertEqual(link["type"], kind, chain)
            if text.endswith("..."):
                self.assertTrue(link["text"].startswith(text[:-3]), link["text"])
            else:
                self.assertEqual(link["text"], text)
            self.assertTrue(link["cause_is_context"], link)

    def test_missing_sibling(self):
        chain = import_failure("import sys; sys.modules['kalvero.lumbra'] = None")
        self.assert_chain(chain,
                          ("ImportError", LOAD_ERROR.format(-1009)),
                          ("ImportError", DEPENDENCY.format("kalvero.lumbra") +
                           "The module not found or errors occurred while initializing it."),
                          ("ModuleNotFoundError", "import of kalvero.lumbra halted; None in sys.modules"))

    def test_refused_sibling_versions(self):
        ostrix = DEPENDENCY.format("kalvero.ostrix") + "The kalvero.ostrix module found "
        cases = [
            ({"KALVERO_STANDIN_OSTRIX_VERSION": "24.5.2.9"},
             ostrix + "has a version ('24.5.2.9') that is lower than the referenced version of that "
                      "module ('24.5.3.0')."),
            ({"KALVERO_STANDIN_OSTRIX_OMIT": "VERSION"},
             ostrix + "does not have 'VERSION' attribute to check version compatibility."),
            ({"KALVERO_STANDIN_OSTRIX_OMIT": "_BACKWARD_COMPATIBILITY_THRESHOLD"},
             ostrix + "does not have 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check version "
                      "compatibility."),
            ({"KALVERO_STANDIN_OSTRIX_THRESHOLD": "24.5.3.1"},
             DEPENDENCY.format("kalvero.ostrix") +
             "The installed version of the module ('24.5.3.0') is not compatible with the referenced "
             "vesion of the module ('24.5.3.0'). The installed version of the module is not compatible "
             "with the module versions < '24.5.3.1'. Update dendend module '_kalvero' to a latest version."),
            ({"KALVERO_STANDIN_OSTRIX_VERSION": "str:24.5.3.0"},
             ostrix + "has a 'VERSION' attribute that is not a version object."),
            ({"KALVERO_STANDIN_OSTRIX_THRESHOLD": "str:22.6.0.0"},
             ostrix + "has a 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute that is not a version object."),
        ]
        for settings, text in cases:
            with self.subTest(settings=settings):
                # The refusals are plain: nothing (no AttributeError in particular) beneath them.
                self.assert_chain(import_failure(**settings),
                                  ("ImportError", LOAD_ERROR.format(-1009)), ("ImportError", text))

    def test_objects_not_of_the_version_type_are_refused(self):
        # The ostrix stand-in, loaded ahead of the package, then given objects of other types, some
        # of the version object's size, in place of its version objects or of its version type.
        prelude = textwrap.dedent("""
            import importlib.machinery, importlib.util, sys
            location = importlib.util.find_spec('kalvero').submodule_search_locations[0]
            origin = importlib.machinery.PathFinder.find_spec('ostrix', [location]).origin
            spec = importlib.util.spec_from_file_location('kalvero.ostrix', origin)
            ostrix = sys.modules['kalvero.ostrix'] = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(ostrix)
        """)
        refused = DEPENDENCY.format("kalvero.ostrix") + "The kalvero.ostrix module found has a '{}' attribute " \
                                                        "that is not a version object."
        cases = [
            ("ostrix.VERSION = iter(range(7))", "VERSION"),
            ("ostrix.VERSION = slice(None, None, '99.0.0.0')", "VERSION"),
            ("ostrix.VERSION = iter(range(7)); ostrix._ModuleVersionType = type(ostrix.VERSION)", "VERSION"),
            ("ostrix._BACKWARD_COMPATIBILITY_THRESHOLD = iter(range(7))", "BACKWARD_COMPATIBILITY_THRESHOLD"),
            ("del ostrix._ModuleVersionType", "VERSION"),
        ]
        for change, attribute in cases:
            with self.subTest(change=change):
                self.assert_chain(import_failure(prelude + "\n" + change),
                                  ("ImportError", LOAD_ERROR.format(-1009)),
                                  ("ImportError", refused.format(attribute)))
        self.assertIsNone(import_failure(prelude), "the stand-in loaded ahead is accepted as it is")

    def test_tidwel_is_checked_as_the_others(self):
        chain = import_failure(KALVERO_STANDIN_TIDWEL_VERSION="1.0.0.0")
        self.assert_chain(chain, ("ImportError", LOAD_ERROR.format(-1008)),
                          ("ImportError", DEPENDENCY.format("kalvero.tidwel") + "The kalvero.tidwel module "
                           "found has a version ('1.0.0.0') that is lower than the referenced version of "
                           "that module ('24.5.3.0')."))

    def test_sibling_at_the_reference_is_accepted(self):
        settings = {f"KALVERO_STANDIN_{name}_{what}": "24.5.3.0"
                    for name in ("LUMBRA", "OSTRIX", "TIDWEL") for what in ("VERSION", "THRESHOLD")}
        self.assertIsNone(import_failure(**settings))

    def test_missing_capsules(self):
        cases = [("LUMBRA", "_C_APITV1_Color", -1009), ("OSTRIX", "_C_APIT_Object", -1009),
                 ("OSTRIX", "_C_APIT_Enum", -1009), ("OSTRIX", "_C_APIT_Type", -1009),
                 ("TIDWEL", "_C_APIF", -1008)]
        for sibling, capsule, code in cases:
            with self.subTest(capsule=capsule):
                module = "kalvero." + sibling.lower()
                chain = import_failure(**{f"KALVERO_STANDIN_{sibling}_OMIT": capsule})
                self.assert_chain(chain, ("ImportError", LOAD_ERROR.format(code)),
                                  ("ImportError", f"can't import capsule '{module}.{capsule}'"),
                                  ("AttributeError", f"module '{module}' has no attribute '{capsule}'"))

    def test_a_failed_import_can_be_retried(self):
        result = run_json("""
            import json, sys
            sys.modules['kalvero.lumbra'] = None
            try:
                import kalvero
                first = 'imported'
            except ImportError as error:
                first = str(error)
            del sys.modules['kalvero.lumbra']
            import kalvero
            print(json.dumps([first, str(kalvero.VERSION)]))
        """)
        self.assertEqual(result, [LOAD_ERROR.format(-1009), "25.4.0.0"])


    def test_a_second_copy_is_refused_after_a_successful_import(self):
        # The module file imported again under another name: from the package folder, and by its
        # path. The first copy's enumeration members stay the ones its converters take.
        result = run_json("""
            import importlib.machinery, json, os, sys, warnings
            import kalvero
            path = kalvero._kalvero.__file__
            def second(load):
                try:
                    load()
                    return "loaded"
                except ImportError as error:
                    return str(error)
            def by_path():
                with warnings.catch_warnings():  # the loader's old single call
                    warnings.simplefilter("ignore", DeprecationWarning)
                    importlib.machinery.ExtensionFileLoader("_kalvero", path).load_module()
            sys.path.insert(0, os.path.dirname(path))
            answers = [second(lambda: __import__("_kalvero")), second(by_path)]
            options = kalvero.PdfConverterOptions()
            options.compliance_level = kalvero.PdfComplianceLevel.PDF_A1B
            print(json.dumps(answers + [options.compliance_level.name]))
        """)
        self.assertEqual(result, ["the module '_kalvero' can be loaded once per process"] * 2 + ["PDF_A1B"])


if __name__ == "__main__":
    unittest.main()
