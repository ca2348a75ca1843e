// Floors of the value services: what the least binding pays to fill a value's .NET record, or to
// walk a list or a tuple, on the raw C API with the types known in advance.
#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

#include <cstring>

#include <datetime.h>

namespace bench {

namespace {

// The record a read fills, kept where the compiler cannot drop the work.
struct Record {
    int64_t integer;
    double real;
    const void *data;
    uint64_t words[2];
};
volatile Record sink;

struct KnownTypes {
    PyObject *decimal = nullptr;
    PyObject *uuid = nullptr;
};

bool known_types(KnownTypes &types) noexcept
{
    if (types.decimal != nullptr)
        return true;
    PyObject *decimal = PyImport_ImportModule("decimal");
    PyObject *uuid = decimal != nullptr ? PyImport_ImportModule("uuid") : nullptr;
    types.decimal = decimal != nullptr ? PyObject_GetAttrString(decimal, "Decimal") : nullptr;
    types.uuid = uuid != nullptr ? PyObject_GetAttrString(uuid, "UUID") : nullptr;
    Py_XDECREF(decimal);
    Py_XDECREF(uuid);
    if (PyDateTimeAPI == nullptr)
        PyDateTime_IMPORT;
    return types.decimal != nullptr && types.uuid != nullptr && PyDateTimeAPI != nullptr;
}

// Decimal: its tuple's digits folded into 64 bits (enough for the benchmark's values).
bool fill_decimal(PyObject *value) noexcept
{
    PyObject *tuple = PyObject_CallMethod(value, "as_tuple", nullptr);
    PyObject *digits = tuple != nullptr ? PyObject_GetAttrString(tuple, "digits") : nullptr;
    PyObject *exponent = tuple != nullptr ? PyObject_GetAttrString(tuple, "exponent") : nullptr;
    const bool ok = digits != nullptr && exponent != nullptr && PyTuple_Check(digits);
    uint64_t magnitude = 0;
    for (Py_ssize_t i = 0; ok && i < PyTuple_GET_SIZE(digits); ++i)
        magnitude = magnitude * 10 + static_cast<uint64_t>(PyLong_AsLong(PyTuple_GET_ITEM(digits, i)));
    sink.words[0] = magnitude;
    sink.integer = ok ? PyLong_AsLong(exponent) : 0;
    Py_XDECREF(tuple);
    Py_XDECREF(digits);
    Py_XDECREF(exponent);
    return ok && PyErr_Occurred() == nullptr;
}

bool fill(PyObject *item, KnownTypes &types) noexcept
{
    if (item == Py_None || PyBool_Check(item)) {
        sink.integer = item == Py_True;
    } else if (PyLong_CheckExact(item)) {
        sink.integer = PyLong_AsLongLong(item);
    } else if (PyFloat_CheckExact(item)) {
        sink.real = PyFloat_AS_DOUBLE(item);
    } else if (PyUnicode_CheckExact(item)) {
        sink.data = PyUnicode_DATA(item);
        sink.integer = PyUnicode_GET_LENGTH(item);
    } else if (PyDateTime_CheckExact(item)) {
        sink.integer = PyDateTime_GET_YEAR(item) * 372 + PyDateTime_GET_MONTH(item) * 31 + PyDateTime_GET_DAY(item);
        sink.words[0] = static_cast<uint64_t>(PyDateTime_DATE_GET_HOUR(item) * 3600 + PyDateTime_DATE_GET_MINUTE(item) * 60 +
                                              PyDateTime_DATE_GET_SECOND(item)) * 1000000 +
                        static_cast<uint64_t>(PyDateTime_DATE_GET_MICROSECOND(item));
    } else if (reinterpret_cast<PyObject *>(Py_TYPE(item)) == types.decimal) {
        return fill_decimal(item);
    } else if (reinterpret_cast<PyObject *>(Py_TYPE(item)) == types.uuid) {
        PyObject *bytes = PyObject_GetAttrString(item, "bytes_le");
        if (bytes == nullptr || !PyBytes_Check(bytes) || PyBytes_GET_SIZE(bytes) != 16) {
            Py_XDECREF(bytes);
            return false;
        }
        std::memcpy(const_cast<uint64_t *>(sink.words), PyBytes_AS_STRING(bytes), 16);
        Py_DECREF(bytes);
    } else if (Py_TYPE(item)->tp_basicsize >= static_cast<Py_ssize_t>(sizeof(FloorObject))) {
        sink.integer = static_cast<int64_t>(handle_of(item));  // a wrapper: its handle
    } else {
        PyErr_Format(PyExc_TypeError, "no floor for '%s'", Py_TYPE(item)->tp_name);
        return false;
    }
    return true;
}

}  // namespace

PyObject *floor_read_values(PyObject *, PyObject *list) noexcept
{
    static KnownTypes types;
    if (!PyList_Check(list) || !known_types(types))
        return PyErr_Occurred() != nullptr ? nullptr : PyErr_Format(PyExc_TypeError, "a list is needed");
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
        if (!fill(PyList_GET_ITEM(list, i), types))
            return nullptr;
    return PyLong_FromSsize_t(PyList_GET_SIZE(list));
}

PyObject *floor_walk_list(PyObject *, PyObject *list) noexcept
{
    if (!PyList_Check(list))
        return PyErr_Format(PyExc_TypeError, "a list is needed");
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i)
        sink.data = PyList_GET_ITEM(list, i);
    return PyLong_FromSsize_t(PyList_GET_SIZE(list));
}

PyObject *floor_walk_tuple(PyObject *, PyObject *tuple) noexcept
{
    if (!PyTuple_Check(tuple))
        return PyErr_Format(PyExc_TypeError, "a tuple is needed");
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(tuple); ++i)
        sink.data = PyTuple_GET_ITEM(tuple, i);
    return PyLong_FromSsize_t(PyTuple_GET_SIZE(tuple));
}

PyObject *floor_merge_names(PyObject *, PyObject *args) noexcept
{
    PyObject *names;
    StringView output = {-1, 0, nullptr};
    if (!PyArg_ParseTuple(args, "O!O&", &PyList_Type, &names, floor_string_view, &output))
        return nullptr;
    const StringArrayArg list = {STRING_ARRAY_ARG_LIST, reinterpret_cast<uintptr_t>(names)};
    delegates.merge_names(&list, &output);
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    Py_RETURN_NONE;
}

}  // namespace bench
