// pybind11 casters for the native forms the delegates take, so that the peer binds the same calls
// with pybind11's own argument loading and overload resolution.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "host/interop_contract.h"

namespace bench {

// A member of one of the module's enumerations (not a plain int), by the enumeration's tag.
template <int Tag>
struct EnumValue {
    int32_t value = 0;
};
using ComplianceLevel = EnumValue<0>;
using ExtractionMode = EnumValue<1>;
using ConvertFormat = EnumValue<2>;

// The enumeration of a tag: its type and its members by value.
struct EnumerationTable {
    pybind11::object type;
    std::vector<pybind11::object> members;
};

// Never destroyed: its objects must not be released after the interpreter has ended.
template <int Tag>
EnumerationTable &enumeration_table()
{
    static EnumerationTable *table = new EnumerationTable;
    return *table;
}

void set_enumeration_table(EnumerationTable &table, pybind11::handle type);

}  // namespace bench

namespace pybind11::detail {

template <>
struct type_caster<StringView> {
    PYBIND11_TYPE_CASTER(StringView, const_name("Optional[str]"));

    bool load(handle source, bool)
    {
        if (source.is_none()) {
            value = {-1, 0, nullptr};
            return true;
        }
        PyObject *text = source.ptr();
        if (!PyUnicode_Check(text))
            return false;
#if PY_VERSION_HEX < 0x030C0000
        if (PyUnicode_READY(text) < 0)
            throw error_already_set();
#endif
        if (PyUnicode_GET_LENGTH(text) > INT32_MAX)
            return false;
        value = {static_cast<int32_t>(PyUnicode_GET_LENGTH(text)), static_cast<int32_t>(PyUnicode_KIND(text)),
                 PyUnicode_DATA(text)};
        return true;
    }
    static handle cast(const StringView &, return_value_policy, handle) { return none().release(); }
};

template <>
struct type_caster<StreamArg> {
    PYBIND11_TYPE_CASTER(StreamArg, const_name("Optional[io.IOBase]"));

    bool load(handle source, bool)
    {
        if (source.is_none()) {
            value = {STREAM_ARG_HANDLE, 0};
            return true;
        }
        // Kept for the process, never released: the ABCs, and the built-in bases of every io class,
        // which answer without the ABC's instance check.
        static PyObject *abcs = nullptr, *raw_base = nullptr, *buffered_base = nullptr;
        if (abcs == nullptr) {
            const module_ io = module_::import("io"), builtin_io = module_::import("_io");
            raw_base = object(builtin_io.attr("_RawIOBase")).release().ptr();
            buffered_base = object(builtin_io.attr("_BufferedIOBase")).release().ptr();
            abcs = make_tuple(io.attr("RawIOBase"), io.attr("BufferedIOBase")).release().ptr();
        }
        PyObject *object = source.ptr();
        int is_file = PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(raw_base)) ||
                      PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(buffered_base));
        if (is_file == 0)
            is_file = PyObject_IsInstance(object, abcs);
        if (is_file < 0)
            throw error_already_set();
        if (is_file == 0)
            return false;
        value = {STREAM_ARG_PYTHON_FILE, reinterpret_cast<uintptr_t>(source.ptr())};
        return true;
    }
    static handle cast(const StreamArg &, return_value_policy, handle) { return none().release(); }
};

// None, a list or another sequence with a length, borrowed for the call.
template <>
struct type_caster<StringArrayArg> {
    PYBIND11_TYPE_CASTER(StringArrayArg, const_name("Optional[Sequence[str]]"));

    bool load(handle source, bool)
    {
        PyObject *object = source.ptr();
        if (source.is_none()) {
            value = {STRING_ARRAY_ARG_HANDLE, 0};
            return true;
        }
        const int32_t kind = PyList_Check(object) ? STRING_ARRAY_ARG_LIST : STRING_ARRAY_ARG_SEQUENCE;
        if (kind == STRING_ARRAY_ARG_SEQUENCE && (!PySequence_Check(object) || PySequence_Size(object) < 0)) {
            PyErr_Clear();
            return false;
        }
        value = {kind, reinterpret_cast<uintptr_t>(object)};
        return true;
    }
    static handle cast(const StringArrayArg &, return_value_policy, handle) { return none().release(); }
};

template <int Tag>
struct type_caster<bench::EnumValue<Tag>> {
    PYBIND11_TYPE_CASTER(bench::EnumValue<Tag>, const_name("enum"));

    bool load(handle source, bool)
    {
        if (Py_TYPE(source.ptr()) != reinterpret_cast<PyTypeObject *>(bench::enumeration_table<Tag>().type.ptr()))
            return false;
        value.value = static_cast<int32_t>(PyLong_AsLong(source.ptr()));
        return true;
    }
    static handle cast(const bench::EnumValue<Tag> &source, return_value_policy, handle)
    {
        const bench::EnumerationTable &table = bench::enumeration_table<Tag>();
        if (source.value >= 0 && static_cast<size_t>(source.value) < table.members.size() &&
            table.members[source.value])
            return table.members[source.value].inc_ref();
        return table.type(source.value).release();
    }
};

}  // namespace pybind11::detail
