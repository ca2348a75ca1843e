// The collection wrappers: _IColWrapper and _RoColBaseWrapper over a read-only .NET collection
// with a count, _IListWrapper and _ColBaseWrapper over a .NET list. The two of each pair behave
// the same and differ in their casts and readiness only.
#include "interop/collection_slots.hpp"
#include "interop/interop_casts.hpp"
#include "interop/method_tables.hpp"
#include "interop/sequence_protocol.hpp"
#include "interop/variant_families.hpp"

namespace kalvero {

namespace {

// A read-only collection asks KaApiCntCollection for everything; a list takes its length there
// and the rest from KaApiCntList.
using CollectionFamily = VariantFamily<KaApiCntCollection_table, KaApiCntCollection_table,
                                       &KaApiCntListDelegates::SqSetItemNoCheck, false>;
using ListFamily = VariantFamily<KaApiCntCollection_table, KaApiCntList_table,
                                 &KaApiCntListDelegates::SqSetItemNoCheck, true>;

using Collection = ReadOnlySequence<CollectionFamily>;
using List = ListSequence<ListFamily>;

PyMethodDef collection_own_methods[] = {
    KALVERO_SEQUENCE_METHOD(Collection, count, METH_O),
    KALVERO_SEQUENCE_METHOD(Collection, copy, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(Collection, contains, METH_O),
};

PyMethodDef list_own_methods[] = {
    KALVERO_SEQUENCE_METHOD(List, append, METH_O),
    KALVERO_SEQUENCE_METHOD(List, insert, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(List, extend, METH_O),
    KALVERO_SEQUENCE_METHOD(List, remove, METH_O),
    KALVERO_SEQUENCE_METHOD(List, pop, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(List, clear, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(List, index, METH_VARARGS),
    KALVERO_SEQUENCE_METHOD(List, count, METH_O),
    KALVERO_SEQUENCE_METHOD(List, contains, METH_O),
    KALVERO_SEQUENCE_METHOD(List, sort, METH_VARARGS | METH_KEYWORDS),
    KALVERO_SEQUENCE_METHOD(List, reverse, METH_NOARGS),
    KALVERO_SEQUENCE_METHOD(List, copy, METH_NOARGS),
};

auto icol_methods = methods_before_wrapper_methods<IColWrapperCasts>(collection_own_methods);
auto rocolbase_methods = methods_before_wrapper_methods<RoColBaseWrapperCasts>(collection_own_methods);
auto ilist_methods = methods_before_wrapper_methods<IListWrapperCasts>(list_own_methods);
auto colbase_methods = methods_before_wrapper_methods<ColBaseWrapperCasts>(list_own_methods);

}  // namespace

#define KALVERO_COLLECTION_TYPE(variable, name, Casts, methods)          \
    PyTypeObject variable = {                                            \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)                     \
        .tp_name = "_kalvero._tamrix._interop." name,                    \
        .tp_basicsize = sizeof(WrapperObject),                           \
        .tp_dealloc = wrapper_dealloc,                                   \
        .tp_as_sequence = &read_only_sequence_slots<Collection>,         \
        .tp_hash = wrapper_hash,                                         \
        .tp_flags = Py_TPFLAGS_DEFAULT,                                  \
        .tp_richcompare = wrapper_richcompare,                           \
        .tp_iter = iterable_get_iter,                                    \
        .tp_methods = methods.data(),                                    \
        .tp_getset = collection_getset<Collection>,                      \
        .tp_init = wrapper_init_unavailable,                             \
        .tp_new = Casts::tp_new,                                         \
    };

#define KALVERO_LIST_TYPE(variable, name, Casts, methods)                \
    PyTypeObject variable = {                                            \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)                     \
        .tp_name = "_kalvero._tamrix._interop." name,                    \
        .tp_basicsize = sizeof(WrapperObject),                           \
        .tp_dealloc = wrapper_dealloc,                                   \
        .tp_as_sequence = &list_sequence_slots<List>,                    \
        .tp_as_mapping = &indexed_mapping_slots<List>,                   \
        .tp_hash = wrapper_hash,                                         \
        .tp_flags = Py_TPFLAGS_DEFAULT,                                  \
        .tp_richcompare = wrapper_richcompare,                           \
        .tp_iter = iterable_get_iter,                                    \
        .tp_methods = methods.data(),                                    \
        .tp_getset = collection_getset<List>,                            \
        .tp_init = wrapper_init_unavailable,                             \
        .tp_new = Casts::tp_new,                                         \
    };

KALVERO_COLLECTION_TYPE(IColWrapperType, "_IColWrapper", IColWrapperCasts, icol_methods)
KALVERO_COLLECTION_TYPE(RoColBaseWrapperType, "_RoColBaseWrapper", RoColBaseWrapperCasts, rocolbase_methods)
KALVERO_LIST_TYPE(IListWrapperType, "_IListWrapper", IListWrapperCasts, ilist_methods)
KALVERO_LIST_TYPE(ColBaseWrapperType, "_ColBaseWrapper", ColBaseWrapperCasts, colbase_methods)

#undef KALVERO_COLLECTION_TYPE
#undef KALVERO_LIST_TYPE

}  // namespace kalvero
