#include "interop/converters.hpp"

#include <cstdint>
#include <limits>

#include "interop/interned_names.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

// The .NET side allocates the caller's Py_buffer records by the size it is told: CPython's own.
static_assert(sizeof(Py_buffer) == (sizeof(void *) == 8 ? 80 : 44), "Py_buffer as CPython lays it out");
// Out-of-range doubles become infinities, as IEEE 754 rounds them.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "IEEE 754 floating point");

namespace {

// The overflow texts of CPython's own conversions where C long and Py_ssize_t are 32 bits wide;
// here both are 64 bits, so those conversions pass wider values that we refuse in the same words.
constexpr const char kLongOverflow[] = "Python int too large to convert to C long";            // PyLong_AsLong
constexpr const char kUnsignedLongOverflow[] = "Python int too large to convert to C unsigned long";  // PyLong_AsUnsignedLong
constexpr const char kIndexOverflow[] = "cannot fit '%.200s' into an index-sized integer";       // PyNumber_AsSsize_t

// The metaclass of every enumeration, by its name in the running interpreter's `enum`.
PyObject *enum_metaclass_name() noexcept
{
#if PY_VERSION_HEX >= 0x030B0000
    return interned.EnumType;
#else
    // Kept for the life of the process, as the interned names are.
    static PyObject *name = nullptr;
    if (name == nullptr)
        name = PyUnicode_InternFromString("EnumMeta");
    return name;
#endif
}

// Gives the refusal of a non-integer to a caller that took is_integer_object's answer 0 or -1.
int refuse_non_integer(int answer, PyObject *object, const char *format) noexcept
{
    if (answer == 0)
        PyErr_Format(PyExc_TypeError, format, Py_TYPE(object)->tp_name);
    return 0;
}

constexpr const char kIntegerExpected[] = "integer argument expected, got '%s'";

// As CPython's PyLong_AsUnsignedLong with a 32-bit unsigned long. 1, or 0 with OverflowError.
int read_uint32(PyObject *object, uint32_t *result) noexcept
{
    const unsigned long value = PyLong_AsUnsignedLong(object);
    if (value == static_cast<unsigned long>(-1) && PyErr_Occurred() != nullptr)
        return 0;
    if (value > UINT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, kUnsignedLongOverflow);
        return 0;
    }
    *result = static_cast<uint32_t>(value);
    return 1;
}

}  // namespace

int convert_to_bool(PyObject *object, void *result) noexcept
{
    if (!PyBool_Check(object)) {
        PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<uint8_t *>(result) = object == Py_True ? 1 : 0;
    return 1;
}

int convert_to_int32(PyObject *object, void *result) noexcept
{
    const int answer = is_integer_object(object);
    if (answer != 1)
        return refuse_non_integer(answer, object, kIntegerExpected);
    const long value = PyLong_AsLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr)
        return 0;
    if (value < INT32_MIN || value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, kLongOverflow);
        return 0;
    }
    *static_cast<int32_t *>(result) = static_cast<int32_t>(value);
    return 1;
}

int convert_to_int64(PyObject *object, void *result) noexcept
{
    const int answer = is_integer_object(object);
    if (answer != 1)
        return refuse_non_integer(answer, object, kIntegerExpected);
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr)
        return 0;
    *static_cast<int64_t *>(result) = value;
    return 1;
}

int convert_to_uint32(PyObject *object, void *result) noexcept
{
    const int answer = is_integer_object(object);
    if (answer != 1)
        return refuse_non_integer(answer, object, kIntegerExpected);
    return read_uint32(object, static_cast<uint32_t *>(result));
}

int convert_to_byte(PyObject *object, void *result) noexcept
{
    const int answer = is_integer_object(object);
    if (answer != 1)
        return refuse_non_integer(answer, object, kIntegerExpected);
    uint32_t value = 0;
    if (!read_uint32(object, &value))
        return 0;
    if (value > UINT8_MAX) {
        PyErr_Format(PyExc_OverflowError, "value '%lu' is out of the UINT8 range", static_cast<unsigned long>(value));
        return 0;
    }
    *static_cast<uint8_t *>(result) = static_cast<uint8_t>(value);
    return 1;
}

int convert_to_single(PyObject *object, void *result) noexcept
{
    if (PyFloat_Check(object)) {
        const double value = PyFloat_AsDouble(object);
        if (value == -1.0 && PyErr_Occurred() != nullptr)
            return 0;
        *static_cast<float *>(result) = static_cast<float>(value);
        return 1;
    }
    const int answer = is_integer_object(object);
    if (answer != 1)
        return refuse_non_integer(answer, object, "numeric argument expected, got '%s'");
    double wide;
    const long long value = PyLong_AsLongLong(object);
    if (value == -1 && PyErr_Occurred() != nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError))
            return 0;
        // Above the signed range the unsigned reading may still hold it (up to 2**64 - 1).
        PyErr_Clear();
        const unsigned long long unsigned_value = PyLong_AsUnsignedLongLong(object);
        if (unsigned_value == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr)
            return 0;
        wide = static_cast<double>(unsigned_value);
    } else {
        wide = static_cast<double>(value);
    }
    *static_cast<float *>(result) = static_cast<float>(wide);
    return 1;
}

int convert_to_index(PyObject *object, void *result) noexcept
{
    if (!PyIndex_Check(object)) {
        PyErr_Format(PyExc_TypeError, "argument should be integer or None, not '%.200s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    const Py_ssize_t value = PyNumber_AsSsize_t(object, PyExc_OverflowError);
    if (value == -1 && PyErr_Occurred() != nullptr)
        return 0;
    if (value < INT32_MIN || value > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, kIndexOverflow, Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<int32_t *>(result) = static_cast<int32_t>(value);
    return 1;
}

bool parse_optional_index(PyObject *args, int32_t *index) noexcept
{
    if (!PyTuple_Check(args) || PyTuple_GET_SIZE(args) < 1) {
        PyErr_BadInternalCall();
        return false;
    }
    PyObject *item = PyTuple_GET_ITEM(args, 0);
    return item == Py_None || convert_to_index(item, index) != 0;
}

bool check_arg_count(Py_ssize_t given, const char *name, int minimum, int maximum) noexcept
{
    if (minimum <= given && given <= maximum)
        return false;
    const bool too_few = given < minimum;
    const int bound = too_few ? minimum : maximum;
    PyErr_Format(PyExc_TypeError, "%.150s%s takes %s %d argument%s (%zd given)", name != nullptr ? name : "function",
                 name != nullptr ? "()" : "", minimum == maximum ? "exactly" : too_few ? "at least" : "at most", bound,
                 bound == 1 ? "" : "s", given);
    return true;
}

int is_integer_object(PyObject *object) noexcept
{
    if (PyLong_CheckExact(object))
        return 1;
    if (PyBool_Check(object) || !PyLong_Check(object))
        return 0;
    // An enumeration member crosses only through its own enumeration's converter.
    PyObject *name = enum_metaclass_name();
    if (name == nullptr)
        return -1;
    PyRef metaclass = PyRef::steal(import_module_attribute("enum", name));
    if (!metaclass)
        return -1;
    const int member = PyObject_IsInstance(reinterpret_cast<PyObject *>(Py_TYPE(object)), metaclass.get());
    return member < 0 ? -1 : member == 0 ? 1 : 0;
}

bool is_iterable_or_sequence(PyObject *object) noexcept
{
    return Py_TYPE(object)->tp_iter != nullptr || PySequence_Check(object) != 0;
}

int get_contiguous_buffer(PyObject *object, Py_buffer *buffer, BufferSpan *span)
{
    // Strides are asked for (read-only, no format) so that a strided exporter answers, and its
    // buffer is then refused as not contiguous, rather than failing the request.
    if (PyObject_GetBuffer(object, buffer, PyBUF_STRIDES) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_BufferError, "can't get internal buffer");
        return 0;
    }
    span->held = 1;
    if (!PyBuffer_IsContiguous(buffer, 'C')) {
        PyErr_SetString(PyExc_BufferError, "buffer is not contiguous");
        return 0;
    }
    // The length crosses as int32: a larger buffer is refused, never cut.
    if (buffer->len > INT32_MAX) {
        PyErr_Format(PyExc_BufferError, "buffer of %zd bytes is too large for .NET", buffer->len);
        return 0;
    }
    span->length = static_cast<int32_t>(buffer->len);
    span->data = buffer->buf;
    return 1;
}

}  // namespace kalvero
