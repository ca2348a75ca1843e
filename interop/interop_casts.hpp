// The statics that every interop wrapper type shares: construction behind the type's readiness and
// the cast methods of its .NET class, with the method table that lists them. Each type file picks
// the instantiation for its own readiness check, table and type.
#pragma once

#include <Python.h>

#include "interop/casts.hpp"
#include "interop/interop_readiness.hpp"
#include "interop/interop_tables.hpp"
#include "interop/interop_types.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

// true when the type is not ready, with the TypeError raised.
using NotReady = bool (*)() noexcept;

// The check written in place of a type that has a readiness getter.
template <const TypeReadiness &(*Ready)() noexcept>
bool not_ready() noexcept
{
    return check_ready(Ready());
}

// The statics of a type whose .NET class has every cast method, btp_ReInterpretObj included.
template <NotReady Check, auto &Table, PyTypeObject *Type>
struct FullCasts {
    // The handle (and a stream's closed flag) start at 0: the allocation clears the object.
    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept
    {
        return Check() ? nullptr : PyType_GenericNew(type, nullptr, nullptr);
    }
    static PyObject *type_of(PyObject *, PyObject *)
    {
        return Check() ? nullptr : type_of_with(Table.btp_TypeOf);
    }
    static PyObject *cast_to(PyObject *, PyObject *obj)
    {
        return Check() ? nullptr : cast_with(Table.btp_CastTo, "btp_CastTo", Type, obj);
    }
    static PyObject *cast_as(PyObject *, PyObject *obj)
    {
        return Check() ? nullptr : cast_with(Table.btp_CastAs, "btp_CastAs", Type, obj);
    }
    static PyObject *is_assignable(PyObject *, PyObject *obj)
    {
        return Check() ? nullptr : is_assignable_with(Table.btp_IsAssignable, obj);
    }
    static PyObject *reinterpret_obj(PyObject *, PyObject *obj)
    {
        return Check() ? nullptr : reinterpret_with(Table.btp_ReInterpretObj, Type, obj);
    }
};

// The same for the interface types, whose .NET classes cannot reinterpret an object.
template <NotReady Check, auto &Table, PyTypeObject *Type>
struct InterfaceCasts : FullCasts<Check, Table, Type> {
    static PyObject *reinterpret_obj(PyObject *, PyObject *obj) noexcept
    {
        return reinterpret_unavailable(Type, obj);
    }
};

// Method-table rows of the cast methods, in table order.
#define KALVERO_CAST_METHODS(Casts)                                                   \
    {"_type_of", Casts::type_of, METH_NOARGS | METH_STATIC, nullptr},                 \
    {"_cast_to", Casts::cast_to, METH_O | METH_STATIC, nullptr},                      \
    {"_cast_from", ::kalvero::wrapper_cast_from, METH_O, nullptr},                    \
    {"_is_assignable", Casts::is_assignable, METH_O | METH_STATIC, nullptr},          \
    {"_reinterpret_obj", Casts::reinterpret_obj, METH_O | METH_STATIC, nullptr},      \
    {"_cast_as", Casts::cast_as, METH_O | METH_STATIC, nullptr}

// The members every interop type has, in table order; types with more members list these after theirs.
template <class Casts>
inline PyMethodDef wrapper_methods[] = {
    {"get_type", wrapper_get_type, METH_NOARGS, nullptr},
    KALVERO_CAST_METHODS(Casts),
    {nullptr},
};

using IDisposableWrapperCasts = InterfaceCasts<IDisposableWrapper_check_ready, KaApiDisposable_table, &IDisposableWrapperType>;
using IterWrapperCasts = InterfaceCasts<IterWrapper_check_ready, KaApiEnumerator_table, &IterWrapperType>;
using IterableWrapperCasts = InterfaceCasts<IterableWrapper_check_ready, KaApiEnumerable_table, &IterableWrapperType>;
using IColWrapperCasts = InterfaceCasts<IColWrapper_check_ready, KaApiCntCollection_table, &IColWrapperType>;
using IListWrapperCasts = InterfaceCasts<IListWrapper_check_ready, KaApiCntList_table, &IListWrapperType>;
using RoColBaseWrapperCasts = FullCasts<not_ready<RoColBaseWrapper_ready>, KaApiReadOnlyCollectionBase_table, &RoColBaseWrapperType>;
using ColBaseWrapperCasts = FullCasts<not_ready<ColBaseWrapper_ready>, KaApiCollectionBase_table, &ColBaseWrapperType>;
using ArrayWrapperCasts = FullCasts<not_ready<ArrayWrapper_ready>, KaApiArray_table, &ArrayWrapperType>;
using ArrListWrapperCasts = FullCasts<not_ready<ArrListWrapper_ready>, KaApiArrayList_table, &ArrListWrapperType>;
using StreamWrapperCasts = FullCasts<StreamWrapper_check_ready, KaApiStream_table, &StreamWrapperType>;

}  // namespace kalvero
