"""The set-up error functions, including those the import reaches only when memory runs out."""

import unittest

import _kalvero_fixture as fixture


def raised(call, *args):
    try:
        call(*args)
    except BaseException as error:
        return error
    raise AssertionError("nothing raised")


class SetupErrors(unittest.TestCase):
    CASES = [
        ("module_load", -1006, "_kalvero", None, "One or more errors occurred while loading the module '_kalvero' (-1006)"),
        ("module_init", -1003, "_kalvero._tamrix", None, "Module initialization internal error (-1003) <_kalvero._tamrix>"),
        ("module_init", -1022, "_kalvero", None, "Module initialization internal error (-1022) <_kalvero>"),
        ("submodule_init", -1002, "_kalvero._tamrix", "_kalvero._tamrix._interop",
         "Module initialization internal error (-1002) <_kalvero._tamrix,_kalvero._tamrix._interop>"),
        ("type_init", -1015, "kalvero.ConverterOptions", None, "Type initialization internal error (-1015) <kalvero.ConverterOptions>"),
        ("type_init", -1016, "_kalvero._tamrix._interop._IListWrapper", None,
         "Type initialization internal error (-1016) <_kalvero._tamrix._interop._IListWrapper>"),
        ("type_member_init", -1014, "_kalvero", "kalvero.ConvertFormat",
         "Type initialization internal error (-1014) <_kalvero,kalvero.ConvertFormat>"),
        ("type_member_init", -1020, "ConvertFormat", "_cast_to", "Type initialization internal error (-1020) <ConvertFormat,_cast_to>"),
        ("capsule_import", 0, "kalvero.tidwel._C_APIF", None, "can't import capsule 'kalvero.tidwel._C_APIF'"),
    ]

    def test_messages_plain_and_chained(self):
        for function, code, first, second, text in self.CASES:
            with self.subTest(function=function, code=code):
                plain = raised(fixture.setup_error, function, code, first, second, None)
                self.assertIs(type(plain), ImportError)
                self.assertEqual(str(plain), text)
                self.assertIsNone(plain.__cause__)
                self.assertIsNone(plain.__context__)

                beneath = MemoryError("exhausted")
                chained = raised(fixture.setup_error, function, code, first, second, beneath)
                self.assertEqual(str(chained), text)
                self.assertIs(chained.__cause__, beneath)
                self.assertIs(chained.__context__, beneath)

    def test_chained_raise_keeps_the_traceback_of_the_pending_error(self):
        try:
            raise ValueError("inner")
        except ValueError as error:
            inner = error
        chained = raised(fixture.chained, TypeError, "outer 100%", inner)
        self.assertIs(type(chained), TypeError)
        self.assertEqual(str(chained), "outer 100%")
        self.assertIs(chained.__cause__, inner)
        self.assertIs(chained.__context__, inner)
        self.assertIsNotNone(inner.__traceback__)

        # Without a traceback both links are set all the same.
        bare = KeyError("bare")
        chained = raised(fixture.chained, RuntimeError, "outer", bare)
        self.assertIs(chained.__cause__, bare)
        self.assertIs(chained.__context__, bare)

    def test_import_module_attribute(self):
        import os.path
        self.assertIs(fixture.module_attribute("os.path", "join"), os.path.join)

        missing = raised(fixture.module_attribute, "no_such_module_here", "x")
        self.assertEqual(str(missing), "Unable to import the specified module no_such_module_here. The module "
                                       "not found or errors occurred while initializing it.")
        self.assertIsInstance(missing.__cause__, ModuleNotFoundError)

        absent = raised(fixture.module_attribute, "os.path", "no_such_name")
        self.assertEqual(str(absent), "Unable to import the specified type no_such_name from the module os.path. "
                                      "The type not found or errors occurred while initializing it.")
        self.assertIsInstance(absent.__cause__, AttributeError)
        self.assertIs(absent.__cause__, absent.__context__)


if __name__ == "__main__":
    unittest.main()
