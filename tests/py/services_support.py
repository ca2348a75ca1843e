"""The service tables as the stand-in .NET side calls them: any entry by name through the table
that start-up registered (standin_control_service), with the records that cross the boundary."""

import ctypes
import struct

import kalvero  # noqa: F401  (starts the stand-in .NET side, which keeps the registered tables)
from support import INTEROP_ASSEMBLY

STANDIN = ctypes.PyDLL(INTEROP_ASSEMBLY)


def _entry(name, restype, *argtypes):
    function = STANDIN[name]
    function.restype, function.argtypes = restype, argtypes
    return function


_service = _entry("standin_control_service", ctypes.c_int32, ctypes.c_char_p,
                  ctypes.POINTER(ctypes.c_uint64), ctypes.c_int32, ctypes.POINTER(ctypes.c_uint64))
_decref = _entry("standin_control_decref", None, ctypes.c_void_p)
round_trip = _entry("standin_control_round_trip", ctypes.py_object, ctypes.py_object)
walk_list = _entry("standin_control_walk_list", ctypes.c_int64, ctypes.py_object)
walk_tuple = _entry("standin_control_walk_tuple", ctypes.c_int64, ctypes.py_object)
read_list = _entry("standin_control_read_list", ctypes.c_int64, ctypes.py_object)
new_object = _entry("standin_control_new_object", ctypes.c_size_t, ctypes.c_char_p, ctypes.c_uint32)
live_objects = _entry("standin_control_live_objects", ctypes.c_uint32)
object_state = _entry("standin_control_object_state", ctypes.c_int32, ctypes.c_size_t)

MASK = (1 << 64) - 1


class Variant(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("value", ctypes.c_size_t)]


class StringView(ctypes.Structure):
    _fields_ = [("length", ctypes.c_int32), ("char_width", ctypes.c_int32), ("data", ctypes.c_void_p)]


class BufferSpan(ctypes.Structure):
    _fields_ = [("held", ctypes.c_int32), ("length", ctypes.c_int32), ("data", ctypes.c_void_p)]


class NetDecimal(ctypes.Structure):
    _fields_ = [("lo", ctypes.c_uint32), ("mid", ctypes.c_uint32), ("hi", ctypes.c_uint32),
                ("flags", ctypes.c_uint32)]


class NetDateTime(ctypes.Structure):
    _fields_ = [("ticks", ctypes.c_uint64), ("offset_ticks", ctypes.c_int64)]


class Borrowed:
    """A Python object lent to an entry: its address."""

    def __init__(self, obj):
        self.obj = obj


class Consumed(Borrowed):
    """A Python object whose reference the entry takes over: a new one is made for it."""


class Double(float):
    """A double argument, passed as its bit pattern."""


def _word(arg):
    if arg is None:
        return 0
    if isinstance(arg, Consumed):
        ctypes.pythonapi.Py_IncRef(ctypes.py_object(arg.obj))
        return id(arg.obj)
    if isinstance(arg, Borrowed):
        return id(arg.obj)
    if isinstance(arg, Double):
        return struct.unpack("<Q", struct.pack("<d", arg))[0]
    if isinstance(arg, int):
        return arg & MASK
    return ctypes.addressof(arg)  # a record or buffer: its address


def service(name, *args):
    """Calls the registered entry: (answer as a 64-bit word, the exception left pending or None)."""
    words = (ctypes.c_uint64 * max(len(args), 1))(*map(_word, args))
    answer = ctypes.c_uint64(0)
    try:
        called = _service(name.encode(), words, len(args), ctypes.byref(answer))
    except BaseException as error:  # noqa: B902  (the entry's pending error, raised by ctypes)
        return answer.value, error
    if called != 1:
        raise LookupError(f"no registered entry {name} taking {len(args)} arguments")
    return answer.value, None


def signed(word, bits=32):
    word &= (1 << bits) - 1
    return word - (1 << bits) if word >> (bits - 1) else word


def take(address):
    """The object behind a new reference that an entry answered, which is given up here."""
    if not address:
        return None
    obj = ctypes.cast(ctypes.c_void_p(address), ctypes.py_object).value
    _decref(address)
    return obj


def give_back(address):
    """Gives up a new reference an entry stored somewhere."""
    if address:
        _decref(address)
