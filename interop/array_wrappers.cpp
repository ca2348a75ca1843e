// The array wrappers: _ArrayWrapper over a .NET array of fixed size, _ArrListWrapper over a .NET
// array list. Each calls one .NET class for everything, the length included.
#include "interop/collection_slots.hpp"
#include "interop/interop_casts.hpp"
#include "interop/method_tables.hpp"
#include "interop/sequence_protocol.hpp"
#include "interop/variant_families.hpp"

namespace kalvero {

namespace {

using ArrayFamily = VariantFamily<KaApiArray_table, KaApiArray_table, &KaApiArrayDelegates::SqSetItemNoChek, false>;
// An array list removes a run of step -1 from its lowest index.
using ArrayListFamily = VariantFamily<KaApiArrayList_table, KaApiArrayList_table,
                                      &KaApiArrayListDelegates::SqSetItemNoChek, true, true>;

using Array = IndexedSequence<ArrayFamily>;
using ArrayList = ListSequence<ArrayListFamily>;

PyMethodDef array_own_methods[] = {
    KALVERO_SEQUENCE_METHOD(Array, index, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(Array, count, METH_O),
    KALVERO_SEQUENCE_METHOD(Array, sort, METH_VARARGS | METH_KEYWORDS),
    KALVERO_SEQUENCE_METHOD(Array, reverse, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(Array, copy, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(Array, contains, METH_O),
};

PyMethodDef array_list_own_methods[] = {
    KALVERO_SEQUENCE_METHOD(ArrayList, extend, METH_O),
    KALVERO_SEQUENCE_METHOD(ArrayList, append, METH_O),
    KALVERO_SEQUENCE_METHOD(ArrayList, insert, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, remove, METH_O),
    KALVERO_SEQUENCE_METHOD(ArrayList, pop, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, clear, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, index, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, count, METH_O),
    KALVERO_SEQUENCE_METHOD(ArrayList, sort, METH_VARARGS | METH_KEYWORDS),
    KALVERO_SEQUENCE_METHOD(ArrayList, reverse, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, copy, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(ArrayList, contains, METH_O),
};

auto array_methods = methods_before_wrapper_methods<ArrayWrapperCasts>(array_own_methods);
auto array_list_methods = methods_before_wrapper_methods<ArrListWrapperCasts>(array_list_own_methods);

}  // namespace

PyTypeObject ArrayWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._ArrayWrapper",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_as_sequence = &array_sequence_slots<Array>,
    .tp_as_mapping = &indexed_mapping_slots<Array>,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_iter = iterable_get_iter,
    .tp_methods = array_methods.data(),
    .tp_getset = collection_getset<Array>,
    .tp_init = wrapper_init_unavailable,
    .tp_new = ArrayWrapperCasts::tp_new,
};

PyTypeObject ArrListWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._ArrListWrapper",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_as_sequence = &list_sequence_slots<ArrayList>,
    .tp_as_mapping = &indexed_mapping_slots<ArrayList>,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_iter = iterable_get_iter,
    .tp_methods = array_list_methods.data(),
    .tp_getset = collection_getset<ArrayList>,
    .tp_init = wrapper_init_unavailable,
    .tp_new = ArrListWrapperCasts::tp_new,
};

}  // namespace kalvero
