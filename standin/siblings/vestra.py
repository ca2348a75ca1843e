"""Stand-in of kalvero.vestra: BytesAsStream, an in-memory binary stream.

BytesAsStream deliberately derives from no class of the io module, so that code which accepts it
must recognise it by this class and not as an io stream.
"""

import operator
import os
import re

__all__ = ["BytesAsStream", "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"]

_INT32 = range(-2 ** 31, 2 ** 31)
_VERSION_TEXT = re.compile(r"(-?[0-9]+)\.(-?[0-9]+)\.(-?[0-9]+)\.(-?[0-9]+)\Z")


def _version_setting(what, default):
    """The text of a version setting; nothing reads vestra's versions, so text is enough."""
    variable = "KALVERO_STANDIN_VESTRA_" + what
    value = os.environ.get(variable) or default
    if value.startswith("str:"):
        return value[4:]
    match = _VERSION_TEXT.match(value)
    if match is None or any(int(part) not in _INT32 for part in match.groups()):
        raise ValueError("%s must be 'A.B.C.D' (four 32-bit integers) or 'str:TEXT', not %r"
                         % (variable, value))
    return value


VERSION = _version_setting("VERSION", "24.5.3.0")
_BACKWARD_COMPATIBILITY_THRESHOLD = _version_setting("THRESHOLD", "22.6.0.0")


class BytesAsStream(object):
    """A growable byte buffer with the binary file methods; BytesAsStream(initial_bytes=b"")."""

    def __init__(self, initial_bytes=b""):
        self._buffer = bytearray(initial_bytes)
        self._position = 0
        self._closed = False

    def _check_open(self):
        if self._closed:
            raise ValueError("I/O operation on closed file.")

    @property
    def closed(self):
        return self._closed

    def close(self):
        self._closed = True

    def readable(self):
        self._check_open()
        return True

    def writable(self):
        self._check_open()
        return True

    def seekable(self):
        self._check_open()
        return True

    def flush(self):
        self._check_open()

    def tell(self):
        self._check_open()
        return self._position

    def seek(self, offset, whence=0):
        self._check_open()
        offset = operator.index(offset)
        if whence == 0:
            position = offset
        elif whence == 1:
            position = self._position + offset
        elif whence == 2:
            position = len(self._buffer) + offset
        else:
            raise ValueError("invalid whence (%r, should be 0, 1 or 2)" % (whence,))
        if position < 0:
            raise ValueError("negative seek position %d" % (position,))
        self._position = position
        return position

    def read(self, size=-1):
        self._check_open()
        end = len(self._buffer)
        if size is not None and operator.index(size) >= 0:
            end = min(end, self._position + operator.index(size))
        data = bytes(self._buffer[self._position:end])
        self._position = max(self._position, end)
        return data

    def readinto(self, buffer):
        self._check_open()
        # The view is released before returning: the caller's memory may be valid for this call only.
        with memoryview(buffer) as view, view.cast("B") as target:
            data = self._buffer[self._position:self._position + len(target)]
            target[:len(data)] = data
        self._position += len(data)
        return len(data)

    def write(self, data):
        self._check_open()
        with memoryview(data) as view:
            data = view.tobytes()
        end = self._position + len(data)
        if self._position > len(self._buffer):
            self._buffer.extend(bytes(self._position - len(self._buffer)))
        self._buffer[self._position:end] = data
        self._position = end
        return len(data)

    def truncate(self, size=None):
        """Sets the length to size (default: the position), zero-filling when it grows, as a file
        does; the position does not move."""
        self._check_open()
        size = self._position if size is None else operator.index(size)
        if size < 0:
            raise ValueError("negative size value %d" % (size,))
        if size < len(self._buffer):
            del self._buffer[size:]
        else:
            self._buffer.extend(bytes(size - len(self._buffer)))
        return size

    def getvalue(self):
        self._check_open()
        return bytes(self._buffer)

    def __repr__(self):
        state = "closed" if self._closed else "%d bytes at %d" % (len(self._buffer), self._position)
        return "<kalvero.vestra.BytesAsStream %s>" % (state,)


for _name in os.environ.get("KALVERO_STANDIN_VESTRA_OMIT", "").split(","):
    if _name in __all__:
        del globals()[_name]
        __all__.remove(_name)
del _name
