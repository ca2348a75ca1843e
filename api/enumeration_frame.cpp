// The shared bodies of the enumerations' functions. Every out value and out handle handed to .NET
// starts at 0; a pending error after a call is a failure whatever the code, and a failure code
// with no error pending is one too (SystemError), never a success.
#include "api/enumeration_frame.hpp"

#include <algorithm>
#include <climits>
#include <iterator>

#include "interop/casts.hpp"
#include "interop/class_markers.hpp"
#include "interop/clr_call.hpp"
#include "interop/descriptors.hpp"
#include "interop/filled_slots.hpp"
#include "interop/interned_names.hpp"
#include "interop/pyref.hpp"
#include "interop/setup_errors.hpp"
#include "interop/sibling_services.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

namespace {

// A member's value as the 32-bit build reads it: -1 with OverflowError out of range.
bool read_int32(PyObject *number, int32_t *value) noexcept
{
    const long long read = PyLong_AsLongLong(number);
    if (read == -1 && PyErr_Occurred() != nullptr)
        return false;
    if (read < INT32_MIN || read > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
        return false;
    }
    *value = static_cast<int32_t>(read);
    return true;
}

PyObject *not_castable() noexcept
{
    return make_cast_result(CLR_CAST_NO, nullptr);
}

// The cast result of a .NET cast's code and value.
PyObject *cast_outcome(const char *method, const EnumerationState &state, ClrOutcome<int32_t> code, int32_t value)
{
    if (code.failed)
        return nullptr;
    if (code.value == CLR_CAST_FAILED)
        return raise_silent_failure(method);
    if (code.value == CLR_CAST_NO)
        return not_castable();
    PyRef member = PyRef::steal(enumeration_member(state, value));
    if (!member)
        return nullptr;
    return make_cast_result(code.value, member.get());
}

}  // namespace

PyObject *create_enumeration(const EnumDefinition &definition, std::span<PyMethodDef> methods,
                             EnumerationState &state) noexcept
{
    PyObject *&type = state.type;
    PyRef int_enum = PyRef::steal(import_module_attribute("enum", interned.IntEnum));
    if (!int_enum)
        return nullptr;
    SlotsBeingFilled filling(PyTuple_New(static_cast<Py_ssize_t>(definition.members.size())));
    if (!filling)
        return nullptr;
    Py_ssize_t slot = 0;
    for (const EnumMember &member : definition.members) {
        PyObject *pair = Py_BuildValue("(si)", member.name, static_cast<int>(member.value));
        if (pair == nullptr)
            return nullptr;
        PyTuple_SET_ITEM(filling.get(), slot++, pair);
    }
    const PyRef pairs = PyRef::steal(filling.filled());
    PyRef name = PyRef::steal(PyUnicode_FromString(definition.python_name));
    if (!name)
        return nullptr;
    PyObject *made = PyObject_CallFunctionObjArgs(int_enum.get(), name.get(), pairs.get(), nullptr);
    if (made == nullptr)
        return nullptr;
    // Everything below writes into the type's own dictionary: anything else in enum.IntEnum's
    // place must not be taken for a type.
    if (!PyType_Check(made)) {
        PyErr_Format(PyExc_TypeError, "enum.IntEnum made a '%.100s' object, not a type", Py_TYPE(made)->tp_name);
        Py_DECREF(made);
        return nullptr;
    }
    Py_XSETREF(type, made);
    // The functional call names the importing machinery as the module; members pickle by their
    // type's module and name, and `import kalvero` publishes the types.
    PyRef package = PyRef::steal(PyUnicode_FromString("kalvero"));
    if (!package || PyObject_SetAttrString(type, "__module__", package.get()) < 0) {
        Py_CLEAR(type);
        return nullptr;
    }
    // The table holds the old type's members until the new ones are all found.
    std::fill(std::begin(state.by_value), std::end(state.by_value), nullptr);

    auto *enum_type = reinterpret_cast<PyTypeObject *>(type);
    if (!set_clr_castable_marker(enum_type, Py_Ellipsis)) {
        raise_type_init_error(kCastableMarkerNotWritten, definition.python_name);
        Py_CLEAR(type);
        return nullptr;
    }
    for (PyMethodDef &method : methods) {
        const MethodDescrStore stored = add_method_descr(enum_type, &method);
        if (stored == MethodDescrStore::kStored)
            continue;
        if (stored == MethodDescrStore::kNotStored)
            raise_type_member_init_error(kEnumerationMethodNotAdded, definition.python_name, method.ml_name);
        Py_CLEAR(type);
        return nullptr;
    }
    // By value, as calling the type would find them: the first member of a value wins.
    int32_t lowest = 0;
    if (!definition.members.empty())
        lowest = std::min_element(definition.members.begin(), definition.members.end(),
                                  [](const EnumMember &a, const EnumMember &b) { return a.value < b.value; })->value;
    PyObject *by_value[kMembersByValue] = {};
    PyRef members = PyRef::steal(PyDict_New());
    for (const EnumMember &member : definition.members) {
        PyRef value = PyRef::steal(members ? PyLong_FromLong(member.value) : nullptr);
        PyRef found = PyRef::steal(value ? PyObject_GetAttrString(type, member.name) : nullptr);
        PyObject *kept = found ? PyDict_SetDefault(members.get(), value.get(), found.get()) : nullptr;
        if (kept == nullptr) {
            Py_CLEAR(type);
            return nullptr;
        }
        const uint32_t index = static_cast<uint32_t>(member.value) - static_cast<uint32_t>(lowest);
        if (index < kMembersByValue)
            by_value[index] = kept;
    }
    Py_XSETREF(state.members, members.release());
    state.lowest = lowest;
    std::copy(std::begin(by_value), std::end(by_value), std::begin(state.by_value));
    Py_INCREF(type);
    return type;
}

int convert_enumeration_value(const char *python_name, PyObject *type, PyObject *object, int32_t *value) noexcept
{
    if (type != nullptr && PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(type)))
        return read_int32(object, value) ? 1 : 0;
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", python_name, Py_TYPE(object)->tp_name);
    return 0;
}

PyObject *enumeration_member_beyond_table(const EnumerationState &state, int32_t value) noexcept
{
    if (state.type == nullptr || state.members == nullptr) {
        PyErr_SetString(PyExc_SystemError, "the enumeration type was not created");
        return nullptr;
    }
    PyRef number = PyRef::steal(PyLong_FromLong(value));
    if (!number)
        return nullptr;
    PyObject *member = PyDict_GetItemWithError(state.members, number.get());
    if (member != nullptr) {
        Py_INCREF(member);
        return member;
    }
    // No member has the value: the type's own call raises its ValueError.
    return PyErr_Occurred() != nullptr ? nullptr : PyObject_CallFunctionObjArgs(state.type, number.get(), nullptr);
}

PyObject *enumeration_type_of(const EnumerationTable &table)
{
    clr_handle handle = 0;
    const auto code = clr_call(table.btp_TypeOf, &handle);
    return handed_over("btp_TypeOf", code, handle, sibling_services.type_wrapper);
}

PyObject *enumeration_cast_to(const EnumerationTable &table, const EnumerationState &state, PyObject *object)
{
    HandleArg argument = {HANDLE_KIND_OBJECT, 0};
    if (!convert_to_handle_or_none(object, &argument))
        return not_castable();
    int32_t value = 0;
    const auto code = clr_call(table.btp_CastTo, &argument, &value);
    return cast_outcome("btp_CastTo", state, code, value);
}

PyObject *enumeration_cast_as(const EnumerationTable &table, const EnumerationState &state, PyObject *object)
{
    clr_handle handle = 0;
    if (!convert_to_object_handle(object, &handle))
        return not_castable();
    int32_t value = 0;
    const auto code = clr_call(table.btp_CastAs, handle, &value);
    return cast_outcome("btp_CastAs", state, code, value);
}

PyObject *enumeration_is_assignable(const EnumerationTable &table, PyObject *object)
{
    clr_handle handle = 0;
    if (!convert_to_object_handle(object, &handle))
        Py_RETURN_FALSE;
    // The answer is read without a test, but an answer with an error pending is no answer.
    const auto code = clr_call(table.btp_IsAssignable, handle);
    if (code.failed)
        return nullptr;
    return PyBool_FromLong(code.value != 0);
}

PyObject *enumeration_reinterpret_obj(const EnumerationTable &table, const EnumerationState &state, PyObject *object)
{
    clr_handle handle = 0;
    if (!sibling_services.object_converter(object, &handle)) {
        PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                     Py_TYPE(object)->tp_name);
        return nullptr;
    }
    int32_t value = 0;
    const auto code = clr_call(table.btp_ReInterpretObj, handle, &value);
    if (code.failed)
        return nullptr;
    if (code.value == 0)
        return raise_silent_failure("btp_ReInterpretObj");
    return enumeration_member(state, value);
}

PyObject *enumeration_as_uni_enum(const EnumerationTable &table, PyObject *member)
{
    int32_t value = 0;
    if (!read_int32(member, &value))
        return nullptr;
    clr_handle handle = 0;
    const auto code = clr_call(table.btp_AsUniEnum, value, &handle);
    return handed_over("btp_AsUniEnum", code, handle, sibling_services.enum_wrapper);
}

PyObject *enumeration_get_type(const EnumerationTable &table, PyObject *member)
{
    int32_t value = 0;
    if (!read_int32(member, &value))
        return nullptr;
    clr_handle handle = 0;
    const auto code = clr_call(table.btp_GetType, value, &handle);
    return handed_over("btp_GetType", code, handle, sibling_services.type_wrapper);
}

}  // namespace kalvero
