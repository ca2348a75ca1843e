"""Streams: the module's side against what it is measured by, in the floor column. _StreamWrapper
against io.BytesIO doing the same; the .NET side reading a Python file (io's own, or one written in
Python, which is lent copies) through the Python-stream services against memcpy of the same bytes
in the same chunks; a conversion between io.BytesIO objects against the same conversion between
files."""

import ctypes
import io

from harness.rows import Row
from harness.timing import NotAvailable, PythonSide

MB = 1 << 20
CHUNK = 64 * 1024
PRESENTATION = b"kpres 1\n" + b"slide\ntext: Hello\nnotes: Say hello\n" * 200


def streams():
    """_fixture_streams, which calls the services as .NET does."""
    try:
        import _fixture_streams
    except ImportError as error:
        raise NotAvailable("_fixture_streams: {}".format(error))
    return _fixture_streams


def net_stream(ctx, data):
    lib = ctx.control
    lib.standin_control_new_stream.restype = ctypes.c_size_t
    lib.standin_control_new_stream.argtypes = [ctypes.py_object] + [ctypes.c_int32] * 3
    from kalvero import _kalvero
    import _fixture_wrappers
    return _fixture_wrappers.wrap(lib.standin_control_new_stream(data, 1, 1, 1), _kalvero._tamrix._interop._StreamWrapper)


def filled_bytesio(data):
    # Filled by writing, so that read() copies as the wrapper must: BytesIO(data).read() hands
    # back the very object it was given.
    stream = io.BytesIO()
    stream.write(data)
    return stream


class PythonRawFile(io.RawIOBase):
    """A raw file written in Python over bytes in memory, which seeks from its start only."""

    def __init__(self, data):
        super().__init__()
        self.data, self.position = memoryview(data), 0

    def readable(self):
        return True

    def seekable(self):
        return True

    def seek(self, offset, whence=0):
        self.position = offset
        return offset

    def readinto(self, b):
        piece = self.data[self.position:self.position + len(b)]
        b[:len(piece)] = piece
        self.position += len(piece)
        return len(piece)


def stream_rows(ctx):
    big = bytes(range(256)) * (100 * MB // 256)
    chunked = big[:16 * MB]
    path = ctx.path("chunks.bin")
    with open(path, "wb") as made:
        made.write(chunked)
    source, by_name = ctx.path("in.kpres"), ctx.path("out.pdf")
    with open(source, "wb") as made:
        made.write(PRESENTATION)

    def side(statement, values):
        return PythonSide(statement, values)

    def read_chunks(make):
        def values():
            return {"f": make(), "read_chunks": streams().read_chunks, "n": CHUNK}
        return values

    def converted(make_source, make_sink):
        def values():
            return {"p": ctx.kalvero.PresentationToPdfConverter.process, "a": make_source(), "b": make_sink()}
        return values

    return [
        Row("read() of 100 MB (floor: io.BytesIO)", {
            "module": side("s.seek(0); s.read()", lambda: {"s": net_stream(ctx, big)}),
            "floor": side("s.seek(0); s.read()", lambda: {"s": filled_bytesio(big)})}),
        Row("readinto 64 KiB (floor: io.BytesIO)", {
            "module": side("s.seek(0); s.readinto(b)", lambda: {"s": net_stream(ctx, big[:CHUNK]),
                                                                 "b": bytearray(CHUNK)}),
            "floor": side("s.seek(0); s.readinto(b)", lambda: {"s": filled_bytesio(big[:CHUNK]),
                                                                "b": bytearray(CHUNK)})}),
        Row(".NET reads 16 MB of BytesIO (floor: memcpy)", {
            "module": side("f.seek(0); read_chunks(f, n)", read_chunks(lambda: io.BytesIO(chunked))),
            "floor": side("copy(d, n)", lambda: {"copy": streams().copy_chunks, "d": chunked, "n": CHUNK})}),
        Row(".NET reads 16 MB of a file (floor: memcpy)", {
            "module": side("f.seek(0); read_chunks(f, n)", read_chunks(lambda: open(path, "rb"))),
            "floor": side("copy(d, n)", lambda: {"copy": streams().copy_chunks, "d": chunked, "n": CHUNK})}),
        Row(".NET reads 16 MB of a Python file (floor: memcpy)", {
            "module": side("f.seek(0); read_chunks(f, n)", read_chunks(lambda: PythonRawFile(chunked))),
            "floor": side("copy(d, n)", lambda: {"copy": streams().copy_chunks, "d": chunked, "n": CHUNK})}),
        Row("conversion BytesIO->BytesIO (floor: file->file)", {
            "module": side("a.seek(0); b.seek(0); p(a, b)", converted(lambda: io.BytesIO(PRESENTATION), io.BytesIO)),
            "floor": side("p(a, b)", lambda: {"p": ctx.kalvero.PresentationToPdfConverter.process,
                                              "a": source, "b": by_name})}),
    ]
