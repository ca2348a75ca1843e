// The frame of the library's enumerations: each is an `enum.IntEnum` type whose members carry the
// .NET values, with eight methods, seven of them backed by the enumeration's .NET wrapper class.
// A generated source gives the definition and names the functions; EnumerationFrame does the rest.
//
// The members hold no .NET handle and cross as their 32-bit values, so the converter and the
// member builder work whether or not the wrapper class could be bound.
#pragma once

#include <Python.h>

#include <cstdint>
#include <span>

#include "api/argument_fit.hpp"
#include "api/generated_table.hpp"
#include "host/interop_contract.h"
#include "interop/casts.hpp"

namespace kalvero {

struct EnumMember {
    const char *name;
    int32_t value;
};

struct EnumDefinition {
    const char *python_name;  // also the attribute in `_kalvero` and the name in messages
    const char *net_class;
    std::span<const EnumMember> members;
};

struct EnumerationTable : GeneratedTableHead {
    TmxCs_btp_TypeOf btp_TypeOf = nullptr;
    TmxCsEnum_btp_CastTo btp_CastTo = nullptr;
    TmxCsEnum_btp_ReInterpretObj btp_ReInterpretObj = nullptr;
    TmxCsEnum_btp_OfValue btp_AsUniEnum = nullptr;
    TmxCsEnum_btp_CastAs btp_CastAs = nullptr;
    TmxCs_btp_IsAssignable btp_IsAssignable = nullptr;
    TmxCsEnum_btp_OfValue btp_GetType = nullptr;
};

inline constexpr DelegateBinding<EnumerationTable> enumeration_bindings[] = {
    {"btp_TypeOf", store_delegate<&EnumerationTable::btp_TypeOf>},
    {"btp_CastTo", store_delegate<&EnumerationTable::btp_CastTo>},
    {"btp_ReInterpretObj", store_delegate<&EnumerationTable::btp_ReInterpretObj>},
    {"btp_AsUniEnum", store_delegate<&EnumerationTable::btp_AsUniEnum>},
    {"btp_CastAs", store_delegate<&EnumerationTable::btp_CastAs>},
    {"btp_IsAssignable", store_delegate<&EnumerationTable::btp_IsAssignable>},
    {"btp_GetType", store_delegate<&EnumerationTable::btp_GetType>},
};

// Values from an enumeration's lowest on that have a slot of their own in its table of members.
inline constexpr uint32_t kMembersByValue = 64;

// An enumeration's process-wide references (null before its creation): the type, and its members
// by value, so that building a member from a .NET value is an index into `by_value`, or for values
// beyond it one dictionary look-up, rather than a call of the type.
struct EnumerationState {
    PyObject *type = nullptr;
    PyObject *members = nullptr;               // {value: member}
    int32_t lowest = 0;                        // the value of by_value[0]
    PyObject *by_value[kMembersByValue] = {};  // borrowed from `members`; null where no member is
};

// The bodies, shared by every enumeration; the .NET-backed ones run after the readiness check.
PyObject *create_enumeration(const EnumDefinition &definition, std::span<PyMethodDef> methods,
                             EnumerationState &state) noexcept;
int convert_enumeration_value(const char *python_name, PyObject *type, PyObject *object, int32_t *value) noexcept;
PyObject *enumeration_member_beyond_table(const EnumerationState &state, int32_t value) noexcept;
PyObject *enumeration_type_of(const EnumerationTable &table);
PyObject *enumeration_cast_to(const EnumerationTable &table, const EnumerationState &state, PyObject *object);
PyObject *enumeration_cast_as(const EnumerationTable &table, const EnumerationState &state, PyObject *object);
PyObject *enumeration_is_assignable(const EnumerationTable &table, PyObject *object);
PyObject *enumeration_reinterpret_obj(const EnumerationTable &table, const EnumerationState &state, PyObject *object);
PyObject *enumeration_as_uni_enum(const EnumerationTable &table, PyObject *member);
PyObject *enumeration_get_type(const EnumerationTable &table, PyObject *member);

// The member of `value`: a new reference, or null with the type's ValueError for a value that no
// member has.
inline PyObject *enumeration_member(const EnumerationState &state, int32_t value) noexcept
{
    // Unsigned, so that values below the lowest fall beyond the table too.
    const uint32_t slot = static_cast<uint32_t>(value) - static_cast<uint32_t>(state.lowest);
    if (slot < kMembersByValue && state.by_value[slot] != nullptr) {
        Py_INCREF(state.by_value[slot]);
        return state.by_value[slot];
    }
    return enumeration_member_beyond_table(state, value);
}

template <const EnumDefinition &Definition>
class EnumerationFrame {
public:
    static PyObject *create() noexcept { return create_enumeration(Definition, methods, state); }

    static int convert(PyObject *object, void *value) noexcept
    {
        return convert_enumeration_value(Definition.python_name, state.type, object, static_cast<int32_t *>(value));
    }

    // The converter's answer without running it: members of this enumeration only.
    static Fit fits(PyObject *object) noexcept
    {
        return state.type != nullptr && PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(state.type))
                   ? Fit::accepted
                   : Fit::refused;
    }

    static PyObject *from_int(int32_t value) noexcept { return enumeration_member(state, value); }

    static const EnumerationTable &delegates() noexcept
    {
        static const bool bound = bind_generated_table(table, Definition.net_class, enumeration_bindings);
        (void)bound;
        return table;
    }

    // The record lives here: an enumeration has no readiness function of its own.
    static bool not_ready() noexcept
    {
        static const GeneratedReadiness readiness = own_readiness(delegates());
        return raise_if_not_ready(readiness);
    }

private:
    static PyObject *type_of(PyObject *, PyObject *)
    {
        return not_ready() ? nullptr : enumeration_type_of(table);
    }
    static PyObject *cast_to(PyObject *, PyObject *object)
    {
        return not_ready() ? nullptr : enumeration_cast_to(table, state, object);
    }
    static PyObject *reinterpret_obj(PyObject *, PyObject *object)
    {
        return not_ready() ? nullptr : enumeration_reinterpret_obj(table, state, object);
    }
    static PyObject *as_uni_enum(PyObject *self, PyObject *)
    {
        return not_ready() ? nullptr : enumeration_as_uni_enum(table, self);
    }
    static PyObject *cast_as(PyObject *, PyObject *object)
    {
        return not_ready() ? nullptr : enumeration_cast_as(table, state, object);
    }
    static PyObject *is_assignable(PyObject *, PyObject *object)
    {
        return not_ready() ? nullptr : enumeration_is_assignable(table, object);
    }
    static PyObject *get_type(PyObject *self, PyObject *)
    {
        return not_ready() ? nullptr : enumeration_get_type(table, self);
    }

    static inline constinit EnumerationTable table{};
    static inline EnumerationState state{};  // owned; kept for the life of the process
    // The eight methods in their order; no doc strings.
    static inline PyMethodDef methods[] = {
        {"_type_of", type_of, METH_STATIC | METH_NOARGS, nullptr},
        {"_cast_to", cast_to, METH_STATIC | METH_O, nullptr},
        {"_cast_from", wrapper_cast_from, METH_O, nullptr},
        {"_reinterpret_obj", reinterpret_obj, METH_STATIC | METH_O, nullptr},
        {"_as_uni_enum", as_uni_enum, METH_NOARGS, nullptr},
        {"_cast_as", cast_as, METH_STATIC | METH_O, nullptr},
        {"_is_assignable", is_assignable, METH_STATIC | METH_O, nullptr},
        {"get_type", get_type, METH_NOARGS, nullptr},
    };
};

}  // namespace kalvero
