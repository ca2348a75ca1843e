// The interop classes Kalvero.Tamrix.Interop.KaApi*, which the module's interop wrapper types
// call. Every method of the module's tables exists, so that each table binds (and
// KALVERO_STANDIN_HIDE can refuse any one of them); the cast methods decide by type name, the
// others raise System.NotImplementedException until the stand-in models the collections behind
// them. KaApiStream is in dotnet_streams.cpp.
#include "standin/interop/dotnet_classes.h"
#include "standin/interop/kaapi_casts.h"
#include "standin/interop/kaapi_collections.h"

namespace standin {
namespace {

// A method not modelled yet, by the name of the contract's function-pointer type.
#define KAAPI_TODO(Type, Method, Shape) dotnet_method<Type, #Method, NotImplemented<Shape>::call>()
#define KAAPI_CAST(Type, Method) dotnet_method<Type, #Method, Method<Type>>()
// A collection method (kaapi_collections.h), logged as "<Short>::<Method>".
#define KAAPI_COLLECTION(Type, Short, Method, Impl, ...) \
    dotnet_method<Type, #Method, kaapi::Impl<Short "::" #Method __VA_OPT__(, ) __VA_ARGS__>>()

constexpr DotnetName kArrayList = "Kalvero.Tamrix.Interop.KaApiArrayList";
const DotnetMethod array_list_methods[] = {
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqLength, SqLength),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Add, Add),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Remove, Remove),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Clear, Clear),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqContains, SqContains),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqGetItem, SqGetItem),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqGetItemNoCheck, SqGetItemNoCheck),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqSetItem, SqSetItem),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqSetItemNoChek, SqSetItemNoCheck),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Insert, Insert),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", RemoveAt, RemoveAt),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Pop, Pop),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqInplaceConcat, SqInplaceConcat),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", SqInplaceRepeat, SqInplaceRepeat),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", MpSetItems, MpSetItems),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", MpRemoveItems, MpRemoveItems, true),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Reverse, Reverse),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", Sort, Sort),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", IndexBy, IndexBy),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", CountOf, CountOf),
    KAAPI_COLLECTION(kArrayList, "KaApiArrayList", EnsureCapacity, EnsureCapacity),
    KAAPI_TODO(kArrayList, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kArrayList, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kArrayList, btp_IsAssignable),
    KAAPI_CAST(kArrayList, btp_TypeOf),
    KAAPI_CAST(kArrayList, btp_CastTo),
    KAAPI_CAST(kArrayList, btp_ReInterpretObj),
    KAAPI_CAST(kArrayList, btp_CastAs),
};

constexpr DotnetName kArray = "Kalvero.Tamrix.Interop.KaApiArray";
const DotnetMethod array_methods[] = {
    KAAPI_COLLECTION(kArray, "KaApiArray", SqLength, SqLength),
    KAAPI_COLLECTION(kArray, "KaApiArray", SqContains, SqContains),
    KAAPI_COLLECTION(kArray, "KaApiArray", SqGetItem, SqGetItem),
    KAAPI_COLLECTION(kArray, "KaApiArray", SqGetItemNoCheck, SqGetItemNoCheck),
    KAAPI_COLLECTION(kArray, "KaApiArray", SqSetItem, SqSetItem),
    KAAPI_COLLECTION(kArray, "KaApiArray", SqSetItemNoChek, SqSetItemNoCheck),
    KAAPI_COLLECTION(kArray, "KaApiArray", MpSetItems, MpSetItems),
    KAAPI_COLLECTION(kArray, "KaApiArray", Reverse, Reverse),
    KAAPI_COLLECTION(kArray, "KaApiArray", Sort, Sort),
    KAAPI_COLLECTION(kArray, "KaApiArray", IndexBy, IndexBy),
    KAAPI_COLLECTION(kArray, "KaApiArray", CountOf, CountOf),
    KAAPI_TODO(kArray, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kArray, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kArray, btp_IsAssignable),
    KAAPI_CAST(kArray, btp_TypeOf),
    KAAPI_CAST(kArray, btp_CastTo),
    KAAPI_CAST(kArray, btp_ReInterpretObj),
    KAAPI_CAST(kArray, btp_CastAs),
};

constexpr DotnetName kCollectionBase = "Kalvero.Tamrix.Interop.KaApiCollectionBase";
const DotnetMethod collection_base_methods[] = {
    KAAPI_TODO(kCollectionBase, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kCollectionBase, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kCollectionBase, btp_IsAssignable),
    KAAPI_CAST(kCollectionBase, btp_TypeOf),
    KAAPI_CAST(kCollectionBase, btp_CastTo),
    KAAPI_CAST(kCollectionBase, btp_ReInterpretObj),
    KAAPI_CAST(kCollectionBase, btp_CastAs),
};

constexpr DotnetName kReadOnlyCollectionBase = "Kalvero.Tamrix.Interop.KaApiReadOnlyCollectionBase";
const DotnetMethod read_only_collection_base_methods[] = {
    KAAPI_TODO(kReadOnlyCollectionBase, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kReadOnlyCollectionBase, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kReadOnlyCollectionBase, btp_IsAssignable),
    KAAPI_CAST(kReadOnlyCollectionBase, btp_TypeOf),
    KAAPI_CAST(kReadOnlyCollectionBase, btp_CastTo),
    KAAPI_CAST(kReadOnlyCollectionBase, btp_ReInterpretObj),
    KAAPI_CAST(kReadOnlyCollectionBase, btp_CastAs),
};

constexpr DotnetName kDisposable = "Kalvero.Tamrix.Interop.KaApiDisposable";
const DotnetMethod disposable_methods[] = {
    KAAPI_CAST(kDisposable, btp_IsAssignable),
    KAAPI_CAST(kDisposable, btp_TypeOf),
    KAAPI_CAST(kDisposable, btp_CastTo),
    KAAPI_CAST(kDisposable, btp_CastAs),
};

constexpr DotnetName kCntCollection = "Kalvero.Tamrix.Interop.KaApiCntCollection";
const DotnetMethod cnt_collection_methods[] = {
    KAAPI_COLLECTION(kCntCollection, "KaApiCntCollection", SqLength, SqLength),
    KAAPI_COLLECTION(kCntCollection, "KaApiCntCollection", SqContains, SqContains),
    KAAPI_COLLECTION(kCntCollection, "KaApiCntCollection", CountOf, CountOf),
    KAAPI_TODO(kCntCollection, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kCntCollection, CreateInstanceFromPyIterable, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kCntCollection, btp_IsAssignable),
    KAAPI_CAST(kCntCollection, btp_TypeOf),
    KAAPI_CAST(kCntCollection, btp_CastTo),
    KAAPI_CAST(kCntCollection, btp_CastAs),
};

constexpr DotnetName kCntList = "Kalvero.Tamrix.Interop.KaApiCntList";
const DotnetMethod cnt_list_methods[] = {
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqGetItem, SqGetItem),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqGetItemNoCheck, SqGetItemNoCheck),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqSetItem, SqSetItem),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqSetItemNoCheck, SqSetItemNoCheck),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Add, Add),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Insert, Insert),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Remove, Remove),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", RemoveAt, RemoveAt),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Pop, Pop),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Clear, Clear),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqInplaceConcat, SqInplaceConcat),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqInplaceRepeat, SqInplaceRepeat),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", MpSetItems, MpSetItems),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", MpRemoveItems, MpRemoveItems),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Reverse, Reverse),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", Sort, Sort),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", IndexBy, IndexBy),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", SqContains, SqContains),
    KAAPI_COLLECTION(kCntList, "KaApiCntList", CountOf, CountOf),
    KAAPI_TODO(kCntList, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kCntList, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kCntList, btp_IsAssignable),
    KAAPI_CAST(kCntList, btp_TypeOf),
    KAAPI_CAST(kCntList, btp_CastTo),
    KAAPI_CAST(kCntList, btp_CastAs),
};

constexpr DotnetName kEnumerator = "Kalvero.Tamrix.Interop.KaApiEnumerator";
const DotnetMethod enumerator_methods[] = {
    KAAPI_COLLECTION(kEnumerator, "KaApiEnumerator", MoveNext, MoveNext),
    KAAPI_CAST(kEnumerator, btp_IsAssignable),
    KAAPI_CAST(kEnumerator, btp_TypeOf),
    KAAPI_CAST(kEnumerator, btp_CastTo),
    KAAPI_CAST(kEnumerator, btp_CastAs),
};

constexpr DotnetName kEnumerable = "Kalvero.Tamrix.Interop.KaApiEnumerable";
const DotnetMethod enumerable_methods[] = {
    KAAPI_COLLECTION(kEnumerable, "KaApiEnumerable", GetEnumerator, GetEnumerator),
    KAAPI_TODO(kEnumerable, CreateInstanceFromPyIterable, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kEnumerable, btp_IsAssignable),
    KAAPI_CAST(kEnumerable, btp_TypeOf),
    KAAPI_CAST(kEnumerable, btp_CastTo),
    KAAPI_CAST(kEnumerable, btp_CastAs),
};

#undef KAAPI_TODO
#undef KAAPI_CAST
#undef KAAPI_COLLECTION

}  // namespace

const DotnetClass kaapi_array_list_class = {kArrayList.text, array_list_methods};
const DotnetClass kaapi_array_class = {kArray.text, array_methods};
const DotnetClass kaapi_collection_base_class = {kCollectionBase.text, collection_base_methods};
const DotnetClass kaapi_read_only_collection_base_class = {kReadOnlyCollectionBase.text,
                                                           read_only_collection_base_methods};
const DotnetClass kaapi_disposable_class = {kDisposable.text, disposable_methods};
const DotnetClass kaapi_cnt_collection_class = {kCntCollection.text, cnt_collection_methods};
const DotnetClass kaapi_cnt_list_class = {kCntList.text, cnt_list_methods};
const DotnetClass kaapi_enumerator_class = {kEnumerator.text, enumerator_methods};
const DotnetClass kaapi_enumerable_class = {kEnumerable.text, enumerable_methods};

}  // namespace standin
