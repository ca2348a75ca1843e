"""The .NET Core host as the import starts it, end to end against the stand-in .NET side: the
folders it picks, its trace, the registrations, every failure and the retries."""

import json
import os
import sys
import tempfile
import unittest

from support import (ASSEMBLY_DIR, ASSEMBLY_ROOT, DESCRIBE_CHAIN, NETCORE_ROOT, STAGE, run_python)

EXE = os.path.realpath(sys.executable)
EXE_DIR = os.path.dirname(EXE) + os.sep
NETCORE_DIR = os.path.join(NETCORE_ROOT, "netcore8.0")
APP_PATHS = ASSEMBLY_DIR.rstrip(os.sep) + ";" + NETCORE_DIR
LOAD_ERROR = "One or more errors occurred while loading the module '_kalvero' (-1007)"
EXCHANGE_HOST = "Kalvero.Tamrix.Interop.ExchangeHost"
OBJECT_HOST = "Kalvero.Tamrix.Interop.ObjectHost"
MISSING_METHOD = -2146233069
REGISTRATIONS = ["SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
                 "SetPyStrBuilderCallback", "SetPyUnraisableStrBuilderCallback", "SetPyObjApiCallbacks",
                 "SetPyStaticCallbacks", "SetPyGenericCallbacks", "SetPyBytesBuilderCallback"]

# Imports kalvero, possibly several times, and prints each attempt's error chain (null: success).
ATTEMPTS = DESCRIBE_CHAIN + """
import os, sys
def attempt(**settings):
    for name, value in settings.items():
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value
    try:
        import kalvero
        return None
    except ImportError as error:
        return describe_chain(error)
"""


def binding_error(type_name, method, code=MISSING_METHOD):
    return (f"While initializing the host for the '{type_name} (Assembly=TmxInterop.Kalvero)' type, an "
            f"error occurred - Method '{method}' not found (error={code})")


def trace_lines(child):
    """The child's standard output as lines, each of which must end with CR LF."""
    text = child.stdout.decode("utf-8", "surrogateescape")
    lines = text.split("\r\n")
    assert lines[-1] == "", repr(text)
    return lines[:-1]


def import_once(**settings):
    """One `import kalvero` in a fresh interpreter: (the child, its error chain or None)."""
    child = run_python(ATTEMPTS + "print(json.dumps(attempt()), end='\\r\\n')", binary=True, **settings)
    if child.returncode != 0:
        raise AssertionError(child.stderr.decode())
    result = next(line for line in reversed(trace_lines(child)) if line.startswith(("null", "[{")))
    return child, json.loads(result)


def created(child, type_name):
    """The methods of `type_name` that the child asked the runtime for, in order, with the result."""
    return [(e[2]["method"], e[2]["result"]) for e in child.events("runtime", "create_delegate")
            if e[2]["type"] == type_name]


class HostStart(unittest.TestCase):
    def assert_failed_with(self, chain, text):
        self.assertIsNotNone(chain, "the import succeeded")
        self.assertEqual([(link["type"], link["text"]) for link in chain],
                         [("ImportError", LOAD_ERROR), ("TypeError", text)])
        self.assertTrue(all(link["cause_is_context"] for link in chain))

    def test_trace_of_a_start_from_both_variables(self):
        child, chain = import_once(COREHOST_TRACE="1", KALVERO_STANDIN_SHUTDOWN_RC="7")
        self.assertIsNone(chain)
        self.assertEqual(trace_lines(child), [
            "CLR host tracing enabled",
            "Initializing .NET Core host...",
            f"NETCORE_DIR: '{NETCORE_DIR}'",
            f"PRODUCT_ASSEMBLY_DIR: '{APP_PATHS}'",
            f"Loading: '{NETCORE_DIR}/kalvero.embed.coreclrwrap.so'",
            "Try get module...",
            "No existed module...",
            "wrap dll loaded",
            f"Loading2: '{NETCORE_DIR}/libcoreclr.so'",
            ".NET Core host ready.",
            "Creating default AppDomain...",
            f"APP_PATH: '{APP_PATHS}'",
            f"APP_NI_PATHS: '{APP_PATHS}'",
            f"NATIVE_DLL_SEARCH_DIRECTORIES: '{APP_PATHS}'",
            f"HOST_EXE_PATH: '{EXE}'",
            "Default AppDomain ready.",
            "null",
            "Shutdowning .NET Core host...",
            ".NET Core host is down: 7",
        ])
        initialize = child.events("runtime", "initialize")[0][2]
        self.assertEqual(initialize["domain"], "KalveroCLRHostDomain")
        self.assertEqual([(k, initialize[k]) for k in list(initialize)[4:]], [
            ("TRUSTED_PLATFORM_ASSEMBLIES", ""), ("APP_PATHS", APP_PATHS), ("APP_NI_PATHS", APP_PATHS),
            ("NATIVE_DLL_SEARCH_DIRECTORIES", APP_PATHS),
            ("AppDomainCompatSwitch", "UseLatestBehaviorWhenTFMNotSpecified")])

    def test_registrations_and_bindings_in_their_order(self):
        child, chain = import_once()
        self.assertIsNone(chain)
        self.assertEqual([e[2]["setter"] for e in child.events("interop", "register")], REGISTRATIONS)
        self.assertEqual([m for m, _ in created(child, EXCHANGE_HOST)], [
            "GetTypeName", "SetExceptionCallback", "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
            "SetPyUnraisableStrBuilderCallback", "SetPyStrBuilderCallback", "SetPyBytesBuilderCallback",
            "SetPyObjApiCallbacks", "SetPyStaticCallbacks", "SetPyGenericCallbacks", "FreePendingArgs",
            "FreeInstance", "FreeInstance", "InitServices", "BoxStcTarget"])
        self.assertEqual([m for m, _ in created(child, OBJECT_HOST)], [
            "ToStringOfObj", "ToStringOfStc", "GetHashOfObj", "GetHashOfStc", "IsEqualsOfObj", "IsEqualsOfStc",
            "IsTypeOf", "GetTypeName", "GetObjType", "GetStcType", "Dispose"])
        # The registrations and InitServices come between the two bindings.
        events = [e[1] if e[1] != "create_delegate" else e[2]["type"] for e in child.log]
        self.assertLess(max(i for i, e in enumerate(events) if e == EXCHANGE_HOST), events.index("register"))
        self.assertLess(events.index("InitServices"), events.index(OBJECT_HOST))
        self.assertEqual(child.events("runtime", "shutdown")[0][2]["rc"], "0")

    def test_without_the_variables_both_folders_are_the_executables(self):
        child, chain = import_once(COREHOST_TRACE="1", NETCORE_WRAPPER_NETCORE_DIR_kalvero=None,
                                   NETCORE_WRAPPER_ASSEMBLY_DIR_kalvero=None)
        self.assert_failed_with(chain, "DynamicLibrary::load")
        wrapper = EXE_DIR + "kalvero.embed.coreclrwrap.so"
        self.assertEqual(trace_lines(child)[2:9], [
            f"NETCORE_DIR: '{EXE_DIR}'", f"PRODUCT_ASSEMBLY_DIR: '{EXE_DIR}'", f"Loading: '{wrapper}'",
            "Try get module...", "No existed module...", "No module...", f"No: '{wrapper}'"])

    def test_assembly_folders_in_listing_order_with_lumbra_last(self):
        with tempfile.TemporaryDirectory() as root:
            for name in ("A", "lumbra", "B", "Lumbra"):
                os.mkdir(os.path.join(root, name))
            open(os.path.join(root, "a-file"), "w").close()
            listed = [name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))]
            expected = [os.path.join(root, name) for name in reversed(listed) if name != "lumbra"]
            expected += [os.path.join(root, "lumbra"), NETCORE_DIR]
            child, _ = import_once(COREHOST_TRACE="1", NETCORE_WRAPPER_ASSEMBLY_DIR_kalvero=root)
            self.assertIn(f"PRODUCT_ASSEMBLY_DIR: '{';'.join(expected)}'", trace_lines(child))

    def test_the_runtime_folder_is_not_listed_twice(self):
        child, _ = import_once(COREHOST_TRACE="1", NETCORE_WRAPPER_ASSEMBLY_DIR_kalvero=NETCORE_ROOT)
        self.assertIn(f"PRODUCT_ASSEMBLY_DIR: '{NETCORE_DIR}'", trace_lines(child))

    def test_trace_switch_reads_the_variable_as_a_leading_integer(self):
        for value, on in (("1", True), ("7x", True), (" 3", True), ("0", False), ("-2", False), ("abc", False),
                          ("", False)):
            with self.subTest(COREHOST_TRACE=value):
                child, chain = import_once(COREHOST_TRACE=value)
                self.assertIsNone(chain)
                lines = trace_lines(child)
                if on:
                    self.assertEqual(lines[0], "CLR host tracing enabled")
                    self.assertEqual(lines[-2:], ["Shutdowning .NET Core host...", ".NET Core host is down: 0"])
                else:
                    self.assertEqual(lines, ["null"])

    def test_failures_of_the_start(self):
        dirs = APP_PATHS
        refused = (f"coreclr_initialize failed (0xfffffffb) [<APP_DOMAIN_NAME>='KalveroCLRHostDomain',"
                   f"<HOST_EXE_PATH>='{EXE}',<TRUSTED_PLATFORM_ASSEMBLIES>='',<APP_PATHS>='{dirs}',"
                   f"<APP_NI_PATHS>='{dirs}',<NATIVE_DLL_SEARCH_DIRECTORIES>='{dirs}',"
                   f"<AppDomainCompatSwitch>='UseLatestBehaviorWhenTFMNotSpecified']")
        cases = [({"KALVERO_STANDIN_LOAD_RC": "0"}, "init coreclr wap"),
                 ({"KALVERO_STANDIN_INIT_RC": "-5"}, refused)]
        for export in ("coreclr_wrap_load", "coreclr_wrap_initialize", "coreclr_wrap_create_delegate",
                       "coreclr_wrap_shutdown", "coreclr_wrap_is_domain_initialized"):
            cases.append(({"NETCORE_WRAPPER_NETCORE_DIR_kalvero": os.path.join(STAGE, "variants", "no_" + export)},
                          "No such symbol: " + export))
        for settings, text in cases:
            with self.subTest(settings=settings):
                self.assert_failed_with(import_once(**settings)[1], text)

    def test_a_path_that_is_not_text_fails_the_conversion(self):
        with tempfile.TemporaryDirectory() as folder:
            root = os.path.join(os.fsencode(folder), b"bad\xff")
            os.mkdir(root)
            os.symlink(os.fsencode(NETCORE_DIR), os.path.join(root, b"netcore8.0"))
            self.assert_failed_with(import_once(NETCORE_WRAPPER_NETCORE_DIR_kalvero=os.fsdecode(root))[1],
                                    "bad conversion")

    def test_binding_failures_name_the_method_and_the_code(self):
        cases = [
            ({"KALVERO_STANDIN_HIDE": EXCHANGE_HOST + "::GetTypeName"}, binding_error(EXCHANGE_HOST, "GetTypeName")),
            ({"KALVERO_STANDIN_HIDE": EXCHANGE_HOST + "::SetPyStrBuilderCallback," + EXCHANGE_HOST +
              "::SetPyUnraisableStrBuilderCallback"},
             binding_error(EXCHANGE_HOST, "SetPyUnraisableStrBuilderCallback")),
            ({"KALVERO_STANDIN_HIDE": EXCHANGE_HOST + "::*", "KALVERO_STANDIN_HIDE_RC": "-5"},
             binding_error(EXCHANGE_HOST, "GetTypeName", -5)),
            ({"KALVERO_STANDIN_HIDE": OBJECT_HOST + "::IsTypeOf", "KALVERO_STANDIN_HIDE_RC": "0x10"},
             binding_error(OBJECT_HOST, "IsTypeOf", 16)),
        ]
        for settings, text in cases:
            with self.subTest(settings=settings):
                self.assert_failed_with(import_once(**settings)[1], text)

    def test_missing_init_services_stops_the_binding_there(self):
        child, chain = import_once(KALVERO_STANDIN_HIDE=EXCHANGE_HOST + "::InitServices")
        self.assert_failed_with(chain, binding_error(EXCHANGE_HOST, "InitServices"))
        self.assertEqual(created(child, EXCHANGE_HOST)[-1], ("InitServices", "hidden"))
        self.assertNotIn("BoxStcTarget", [m for m, _ in created(child, EXCHANGE_HOST)])
        self.assertEqual(child.events("interop", "register"), [])
        self.assertEqual(created(child, OBJECT_HOST), [])

    def test_missing_object_host_dispose_fails_after_the_registrations(self):
        child, chain = import_once(KALVERO_STANDIN_HIDE=OBJECT_HOST + "::Dispose")
        self.assert_failed_with(chain, binding_error(OBJECT_HOST, "Dispose"))
        self.assertEqual(len(child.events("interop", "register")), 9)
        self.assertEqual(len(child.events("interop", "InitServices")), 1)
        self.assertEqual(created(child, OBJECT_HOST)[-1], ("Dispose", "hidden"))
        self.assertEqual(len(created(child, OBJECT_HOST)), 11)

    def test_a_net_failure_during_the_registrations_fails_the_import(self):
        child, chain = import_once(KALVERO_STANDIN_THROW=EXCHANGE_HOST + "::InitServices")
        self.assertEqual([(link["type"], link["text"]) for link in chain], [
            ("ImportError", LOAD_ERROR),
            ("RuntimeError", "Proxy error(System.InvalidOperationException): Failure requested for "
                             f"{EXCHANGE_HOST}::InitServices.")])

    def test_the_first_net_failure_of_the_registrations_ends_them(self):
        # Both fail once the str builder is registered, so that each error has its texts.
        throw = ",".join(f"{EXCHANGE_HOST}::{setter}" for setter in ("SetPyObjApiCallbacks", "SetPyGenericCallbacks"))
        child, chain = import_once(KALVERO_STANDIN_THROW=throw)
        self.assertEqual([(link["type"], link["text"]) for link in chain], [
            ("ImportError", LOAD_ERROR),
            ("RuntimeError", "Proxy error(System.InvalidOperationException): Failure requested for "
                             f"{EXCHANGE_HOST}::SetPyObjApiCallbacks.")])
        self.assertEqual([e[2]["setter"] for e in child.events("interop", "register")], REGISTRATIONS[:5])
        self.assertEqual(child.events("interop", "InitServices"), [])


class Retries(unittest.TestCase):
    def attempts(self, *steps):
        code = ATTEMPTS + "print(json.dumps([" + ", ".join(f"attempt(**{step!r})" for step in steps) + "]))"
        child = run_python(code)
        self.assertEqual(child.returncode, 0, child.stderr)
        return child, json.loads(child.stdout.splitlines()[-1])

    def test_a_failed_object_host_stays_failed(self):
        hide = {"KALVERO_STANDIN_HIDE": OBJECT_HOST + "::Dispose"}
        child, (first, second) = self.attempts(hide, {"KALVERO_STANDIN_HIDE": None})
        self.assertEqual(first[1]["text"], binding_error(OBJECT_HOST, "Dispose"))
        self.assertEqual(second, first)
        self.assertEqual(len(child.events("runtime", "initialize")), 1)
        self.assertEqual(len(created(child, EXCHANGE_HOST)), 30)
        self.assertEqual([e[2]["setter"] for e in child.events("interop", "register")], REGISTRATIONS * 2)
        self.assertEqual(len(child.events("interop", "InitServices")), 2)
        self.assertEqual(len(created(child, OBJECT_HOST)), 11)

    def test_exchange_host_is_bound_again_on_the_started_host(self):
        hide = {"KALVERO_STANDIN_HIDE": EXCHANGE_HOST + "::SetPyGenericCallbacks"}
        child, (first, second) = self.attempts(hide, {"KALVERO_STANDIN_HIDE": None})
        self.assertEqual(first[1]["text"], binding_error(EXCHANGE_HOST, "SetPyGenericCallbacks"))
        self.assertIsNone(second)
        self.assertEqual(len(child.events("wrapper", "load")), 1)
        self.assertEqual(len(child.events("runtime", "initialize")), 1)
        self.assertEqual(len(created(child, EXCHANGE_HOST)), 10 + 15)
        self.assertEqual([e[2]["setter"] for e in child.events("interop", "register")], REGISTRATIONS)

    def test_a_failed_start_is_tried_again_with_the_wrapper_still_ours(self):
        child, (first, second) = self.attempts({"KALVERO_STANDIN_LOAD_RC": "0"}, {"KALVERO_STANDIN_LOAD_RC": None})
        self.assertEqual(first[1]["text"], "init coreclr wap")
        self.assertIsNone(second)
        self.assertEqual(len(child.events("wrapper", "load")), 2)
        self.assertEqual(len(child.events("runtime", "initialize")), 1)
        self.assertEqual(len(child.events("runtime", "shutdown")), 1)


class ForeignWrapper(unittest.TestCase):
    def test_a_wrapper_loaded_beforehand_is_reused_and_never_shut_down(self):
        elsewhere = os.path.join(STAGE, "variants", "elsewhere")
        child = run_python(f"""
            import ctypes, json, sys
            wrapper = ctypes.CDLL({os.path.join(elsewhere, "kalvero.embed.coreclrwrap.so")!r})
            runtime = {os.path.join(elsewhere, "libcoreclr.so")!r}
            assert wrapper.coreclr_wrap_load(ctypes.create_string_buffer(runtime.encode("utf-16-le") + b"\\0\\0"))
            names = (ctypes.c_char_p * 1)(b"APP_PATHS")
            values = (ctypes.c_char_p * 1)({ASSEMBLY_DIR!r}.encode())
            assert wrapper.coreclr_wrap_initialize(sys.executable.encode(), b"Foreign", 1, names, values) == 0
            import kalvero
            print(kalvero.VERSION, end="\\r\\n")
        """, binary=True, COREHOST_TRACE="1")
        self.assertEqual(child.returncode, 0, child.stderr)
        lines = trace_lines(child)
        self.assertIn("Using existed module...", lines)
        self.assertNotIn("No existed module...", lines)
        self.assertFalse([line for line in lines if line.startswith(("Loading2", "Creating default", "Shutdowning"))])
        self.assertEqual(lines[-1], "25.4.0.0")
        self.assertEqual(len(child.events("wrapper", "load")), 1)  # the test's own
        self.assertEqual(child.events("runtime", "initialize")[0][2]["domain"], "Foreign")
        self.assertEqual(child.events("runtime", "shutdown"), [])
        self.assertEqual(child.events("runtime", "exit")[0][2]["leaked"], "0")


if __name__ == "__main__":
    unittest.main()
