#include "interop/interop_tables.hpp"

#include <new>
#include <span>

#include "host/clr_host.hpp"
#include "host/delegate_binding.hpp"
#include "host/exchange_host.hpp"

namespace kalvero {

namespace {

// A row binds the .NET method of the field's own name, so that no row can fill another field.
#define KALVERO_KAAPI_METHOD(Delegates, Method) \
    DelegateBinding<Delegates> { #Method, store_delegate<&Delegates::Method> }

// Each list is in binding order, which is the .NET side's and differs from the declared field
// order where btp_IsAssignable stands.

#define M(Method) KALVERO_KAAPI_METHOD(KaApiArrayListDelegates, Method)
constexpr DelegateBinding<KaApiArrayListDelegates> kArrayListMethods[] = {
    M(SqLength), M(Add), M(Remove), M(Clear), M(SqContains), M(SqGetItem), M(SqGetItemNoCheck), M(SqSetItem),
    M(SqSetItemNoChek), M(Insert), M(RemoveAt), M(Pop), M(SqInplaceConcat), M(SqInplaceRepeat), M(MpSetItems),
    M(MpRemoveItems), M(Reverse), M(Sort), M(IndexBy), M(CountOf), M(EnsureCapacity),
    M(CreateInstanceFromPyList), M(CreateInstanceFromPySequence), M(btp_IsAssignable), M(btp_TypeOf),
    M(btp_CastTo), M(btp_ReInterpretObj), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiArrayDelegates, Method)
constexpr DelegateBinding<KaApiArrayDelegates> kArrayMethods[] = {
    M(SqLength), M(SqContains), M(SqGetItem), M(SqGetItemNoCheck), M(SqSetItem), M(SqSetItemNoChek),
    M(MpSetItems), M(Reverse), M(Sort), M(IndexBy), M(CountOf), M(CreateInstanceFromPyList),
    M(CreateInstanceFromPySequence), M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_ReInterpretObj),
    M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiCollectionBaseDelegates, Method)
constexpr DelegateBinding<KaApiCollectionBaseDelegates> kCollectionBaseMethods[] = {
    M(CreateInstanceFromPyList), M(CreateInstanceFromPySequence), M(btp_IsAssignable), M(btp_TypeOf),
    M(btp_CastTo), M(btp_ReInterpretObj), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiDisposableDelegates, Method)
constexpr DelegateBinding<KaApiDisposableDelegates> kDisposableMethods[] = {
    M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiCntCollectionDelegates, Method)
constexpr DelegateBinding<KaApiCntCollectionDelegates> kCntCollectionMethods[] = {
    M(SqLength), M(SqContains), M(CountOf), M(CreateInstanceFromPyList), M(CreateInstanceFromPyIterable),
    M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiCntListDelegates, Method)
constexpr DelegateBinding<KaApiCntListDelegates> kCntListMethods[] = {
    M(SqGetItem), M(SqGetItemNoCheck), M(SqSetItem), M(SqSetItemNoCheck), M(Add), M(Insert), M(Remove),
    M(RemoveAt), M(Pop), M(Clear), M(SqInplaceConcat), M(SqInplaceRepeat), M(MpSetItems), M(MpRemoveItems),
    M(Reverse), M(Sort), M(IndexBy), M(SqContains), M(CountOf), M(CreateInstanceFromPyList),
    M(CreateInstanceFromPySequence), M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiEnumeratorDelegates, Method)
constexpr DelegateBinding<KaApiEnumeratorDelegates> kEnumeratorMethods[] = {
    M(MoveNext), M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiEnumerableDelegates, Method)
constexpr DelegateBinding<KaApiEnumerableDelegates> kEnumerableMethods[] = {
    M(GetEnumerator), M(CreateInstanceFromPyIterable), M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo),
    M(btp_CastAs),
};
#undef M

#define M(Method) KALVERO_KAAPI_METHOD(KaApiStreamDelegates, Method)
constexpr DelegateBinding<KaApiStreamDelegates> kStreamMethods[] = {
    M(CanRead), M(CanSeek), M(CanWrite), M(Length), M(Position), M(Close), M(Flush), M(Read), M(Seek),
    M(SetLength), M(Write), M(btp_IsAssignable), M(btp_TypeOf), M(btp_CastTo), M(btp_ReInterpretObj),
    M(btp_CastAs),
};
#undef M

#undef KALVERO_KAAPI_METHOD

constexpr char kArrayListName[] = "Kalvero.Tamrix.Interop.KaApiArrayList";
constexpr char kArrayName[] = "Kalvero.Tamrix.Interop.KaApiArray";
constexpr char kCollectionBaseName[] = "Kalvero.Tamrix.Interop.KaApiCollectionBase";
constexpr char kReadOnlyCollectionBaseName[] = "Kalvero.Tamrix.Interop.KaApiReadOnlyCollectionBase";
constexpr char kDisposableName[] = "Kalvero.Tamrix.Interop.KaApiDisposable";
constexpr char kCntCollectionName[] = "Kalvero.Tamrix.Interop.KaApiCntCollection";
constexpr char kCntListName[] = "Kalvero.Tamrix.Interop.KaApiCntList";
constexpr char kEnumeratorName[] = "Kalvero.Tamrix.Interop.KaApiEnumerator";
constexpr char kEnumerableName[] = "Kalvero.Tamrix.Interop.KaApiEnumerable";
constexpr char kStreamName[] = "Kalvero.Tamrix.Interop.KaApiStream";

template <class Delegates, std::size_t N>
void bind_interop_table(InteropTable<Delegates> &table, const char *type_name,
                        const DelegateBinding<Delegates> (&methods)[N]) noexcept
{
    table.assembly_name = exchange_host_assembly();
    const ClrHost &host = get_clr_host();
    try {
        table.failed = !bind_delegates<Delegates>(host, table.assembly_name, type_name, std::span(methods), table,
                                                  table.message);
    } catch (const std::bad_alloc &) {
        // Only the message can run out of memory; the binding has failed all the same.
        table.failed = true;
    }
}

// One instance per table: its function-local static makes the binding happen once, whoever
// asks first, and makes every other thread wait until it is done. The table's message lives as
// long as the table, until the process's static objects are destroyed.
template <auto &Table, const char *TypeName, const auto &Methods>
const auto &bound_table() noexcept
{
    static const bool bound = (bind_interop_table(Table, TypeName, Methods), true);
    static_cast<void>(bound);
    return Table;
}

bool copy_error(const TableBinding &table, std::string *text) noexcept
{
    if (!table.failed)
        return false;
    try {
        *text = table.message;
    } catch (const std::bad_alloc &) {
        // The failure is what the caller needs; the text is only its explanation.
    }
    return true;
}

}  // namespace

constinit InteropTable<KaApiArrayListDelegates> KaApiArrayList_table{};
constinit InteropTable<KaApiArrayDelegates> KaApiArray_table{};
constinit InteropTable<KaApiCollectionBaseDelegates> KaApiCollectionBase_table{};
constinit InteropTable<KaApiCollectionBaseDelegates> KaApiReadOnlyCollectionBase_table{};
constinit InteropTable<KaApiDisposableDelegates> KaApiDisposable_table{};
constinit InteropTable<KaApiCntCollectionDelegates> KaApiCntCollection_table{};
constinit InteropTable<KaApiCntListDelegates> KaApiCntList_table{};
constinit InteropTable<KaApiEnumeratorDelegates> KaApiEnumerator_table{};
constinit InteropTable<KaApiEnumerableDelegates> KaApiEnumerable_table{};
constinit InteropTable<KaApiStreamDelegates> KaApiStream_table{};

const InteropTable<KaApiArrayListDelegates> &KaApiArrayList_delegates() noexcept
{
    return bound_table<KaApiArrayList_table, kArrayListName, kArrayListMethods>();
}

const InteropTable<KaApiArrayDelegates> &KaApiArray_delegates() noexcept
{
    return bound_table<KaApiArray_table, kArrayName, kArrayMethods>();
}

const InteropTable<KaApiCollectionBaseDelegates> &KaApiCollectionBase_delegates() noexcept
{
    return bound_table<KaApiCollectionBase_table, kCollectionBaseName, kCollectionBaseMethods>();
}

const InteropTable<KaApiCollectionBaseDelegates> &KaApiReadOnlyCollectionBase_delegates() noexcept
{
    return bound_table<KaApiReadOnlyCollectionBase_table, kReadOnlyCollectionBaseName, kCollectionBaseMethods>();
}

const InteropTable<KaApiDisposableDelegates> &KaApiDisposable_delegates() noexcept
{
    return bound_table<KaApiDisposable_table, kDisposableName, kDisposableMethods>();
}

const InteropTable<KaApiCntCollectionDelegates> &KaApiCntCollection_delegates() noexcept
{
    return bound_table<KaApiCntCollection_table, kCntCollectionName, kCntCollectionMethods>();
}

const InteropTable<KaApiCntListDelegates> &KaApiCntList_delegates() noexcept
{
    return bound_table<KaApiCntList_table, kCntListName, kCntListMethods>();
}

const InteropTable<KaApiEnumeratorDelegates> &KaApiEnumerator_delegates() noexcept
{
    return bound_table<KaApiEnumerator_table, kEnumeratorName, kEnumeratorMethods>();
}

const InteropTable<KaApiEnumerableDelegates> &KaApiEnumerable_delegates() noexcept
{
    return bound_table<KaApiEnumerable_table, kEnumerableName, kEnumerableMethods>();
}

const InteropTable<KaApiStreamDelegates> &KaApiStream_delegates() noexcept
{
    return bound_table<KaApiStream_table, kStreamName, kStreamMethods>();
}

bool KaApiDisposable_error_message(std::string *text) noexcept
{
    return copy_error(KaApiDisposable_delegates(), text);
}

bool KaApiEnumerable_error_message(std::string *text) noexcept
{
    return copy_error(KaApiEnumerable_delegates(), text);
}

}  // namespace kalvero
