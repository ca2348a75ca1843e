"""What every table needs: the module, the floor, the peer, and the stand-in's control API."""

import ctypes
import os
import shutil
import tempfile

from harness.timing import NotAvailable, describe

ARRAY_LIST = b"System.Collections.ArrayList"


class Context:
    def __init__(self):
        import kalvero
        import _bench_floor
        self.kalvero = kalvero
        self.floor = _bench_floor
        self.floor.setup(kalvero.PdfComplianceLevel, kalvero.TextExtractionMode, kalvero.ConvertFormat)
        self.peer, self.no_peer = None, os.environ.get("KALVERO_BENCH_NO_PEER") or None
        if self.no_peer is None:
            try:
                import _bench_peer
                _bench_peer.setup(kalvero.PdfComplianceLevel, kalvero.TextExtractionMode, kalvero.ConvertFormat)
                self.peer = _bench_peer
            except Exception as error:
                self.no_peer = "the pybind11 peer cannot be used: " + describe(error)
        self.control = control_api()
        self.folder = tempfile.mkdtemp(prefix="kalvero-bench-")

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def api(self, name):
        """kalvero.<name>, or NotAvailable while it is not built."""
        value = getattr(self.kalvero, name, None)
        if value is None:
            raise NotAvailable("kalvero.{} does not exist".format(name))
        return value

    def new_handle(self):
        """A handle of a plain .NET object, owned by whoever wraps it."""
        return self.control.standin_control_new_object(ARRAY_LIST, 1000)

    def path(self, name):
        return os.path.join(self.folder, name)


def control_api():
    """The interop stand-in's control API; PyDLL keeps the interpreter lock held while it calls back."""
    folder = os.environ["NETCORE_WRAPPER_ASSEMBLY_DIR_kalvero"]
    lib = ctypes.PyDLL(os.path.join(folder, "interop", "TmxInterop.Kalvero.so"))
    lib.standin_control_new_object.restype = ctypes.c_size_t
    lib.standin_control_new_object.argtypes = [ctypes.c_char_p, ctypes.c_uint32]
    return lib
