// The interop classes Kalvero.Tamrix.Interop.KaApi*, which the module's interop wrapper types
// call. Every method of the module's tables exists, so that each table binds (and
// KALVERO_STANDIN_HIDE can refuse any one of them); the cast methods decide by type name, the
// others raise System.NotImplementedException until the stand-in models the collections behind
// them. KaApiStream is in dotnet_streams.cpp.
#include "standin/interop/dotnet_classes.h"
#include "standin/interop/kaapi_casts.h"

namespace standin {
namespace {

// A method not modelled yet, by the name of the contract's function-pointer type.
#define KAAPI_TODO(Type, Method, Shape) dotnet_method<Type, #Method, NotImplemented<Shape>::call>()
#define KAAPI_CAST(Type, Method) dotnet_method<Type, #Method, Method<Type>>()

constexpr DotnetName kArrayList = "Kalvero.Tamrix.Interop.KaApiArrayList";
const DotnetMethod array_list_methods[] = {
    KAAPI_TODO(kArrayList, SqLength, KaApi_SqLength),
    KAAPI_TODO(kArrayList, Add, KaApi_Add),
    KAAPI_TODO(kArrayList, Remove, KaApi_Remove),
    KAAPI_TODO(kArrayList, Clear, KaApi_Clear),
    KAAPI_TODO(kArrayList, SqContains, KaApi_SqContains),
    KAAPI_TODO(kArrayList, SqGetItem, KaApi_SqGetItem),
    KAAPI_TODO(kArrayList, SqGetItemNoCheck, KaApi_SqGetItemNoCheck),
    KAAPI_TODO(kArrayList, SqSetItem, KaApi_SqSetItem),
    KAAPI_TODO(kArrayList, SqSetItemNoChek, KaApi_SqSetItemNoCheck),
    KAAPI_TODO(kArrayList, Insert, KaApi_Insert),
    KAAPI_TODO(kArrayList, RemoveAt, KaApi_RemoveAt),
    KAAPI_TODO(kArrayList, Pop, KaApi_Pop),
    KAAPI_TODO(kArrayList, SqInplaceConcat, KaApi_SqInplaceConcat),
    KAAPI_TODO(kArrayList, SqInplaceRepeat, KaApi_SqInplaceRepeat),
    KAAPI_TODO(kArrayList, MpSetItems, KaApi_MpSetItems),
    KAAPI_TODO(kArrayList, MpRemoveItems, KaApi_MpRemoveItems),
    KAAPI_TODO(kArrayList, Reverse, KaApi_Reverse),
    KAAPI_TODO(kArrayList, Sort, KaApi_Sort),
    KAAPI_TODO(kArrayList, IndexBy, KaApi_IndexBy),
    KAAPI_TODO(kArrayList, CountOf, KaApi_CountOf),
    KAAPI_TODO(kArrayList, EnsureCapacity, KaApi_EnsureCapacity),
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
    KAAPI_TODO(kArray, SqLength, KaApi_SqLength),
    KAAPI_TODO(kArray, SqContains, KaApi_SqContains),
    KAAPI_TODO(kArray, SqGetItem, KaApi_SqGetItem),
    KAAPI_TODO(kArray, SqGetItemNoCheck, KaApi_SqGetItemNoCheck),
    KAAPI_TODO(kArray, SqSetItem, KaApi_SqSetItem),
    KAAPI_TODO(kArray, SqSetItemNoChek, KaApi_SqSetItemNoCheck),
    KAAPI_TODO(kArray, MpSetItems, KaApi_MpSetItems),
    KAAPI_TODO(kArray, Reverse, KaApi_Reverse),
    KAAPI_TODO(kArray, Sort, KaApi_Sort),
    KAAPI_TODO(kArray, IndexBy, KaApi_IndexBy),
    KAAPI_TODO(kArray, CountOf, KaApi_CountOf),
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
    KAAPI_TODO(kCntCollection, SqLength, KaApi_SqLength),
    KAAPI_TODO(kCntCollection, SqContains, KaApi_SqContains),
    KAAPI_TODO(kCntCollection, CountOf, KaApi_CountOf),
    KAAPI_TODO(kCntCollection, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kCntCollection, CreateInstanceFromPyIterable, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kCntCollection, btp_IsAssignable),
    KAAPI_CAST(kCntCollection, btp_TypeOf),
    KAAPI_CAST(kCntCollection, btp_CastTo),
    KAAPI_CAST(kCntCollection, btp_CastAs),
};

constexpr DotnetName kCntList = "Kalvero.Tamrix.Interop.KaApiCntList";
const DotnetMethod cnt_list_methods[] = {
    KAAPI_TODO(kCntList, SqGetItem, KaApi_SqGetItem),
    KAAPI_TODO(kCntList, SqGetItemNoCheck, KaApi_SqGetItemNoCheck),
    KAAPI_TODO(kCntList, SqSetItem, KaApi_SqSetItem),
    KAAPI_TODO(kCntList, SqSetItemNoCheck, KaApi_SqSetItemNoCheck),
    KAAPI_TODO(kCntList, Add, KaApi_Add),
    KAAPI_TODO(kCntList, Insert, KaApi_Insert),
    KAAPI_TODO(kCntList, Remove, KaApi_Remove),
    KAAPI_TODO(kCntList, RemoveAt, KaApi_RemoveAt),
    KAAPI_TODO(kCntList, Pop, KaApi_Pop),
    KAAPI_TODO(kCntList, Clear, KaApi_Clear),
    KAAPI_TODO(kCntList, SqInplaceConcat, KaApi_SqInplaceConcat),
    KAAPI_TODO(kCntList, SqInplaceRepeat, KaApi_SqInplaceRepeat),
    KAAPI_TODO(kCntList, MpSetItems, KaApi_MpSetItems),
    KAAPI_TODO(kCntList, MpRemoveItems, KaApi_MpRemoveItems),
    KAAPI_TODO(kCntList, Reverse, KaApi_Reverse),
    KAAPI_TODO(kCntList, Sort, KaApi_Sort),
    KAAPI_TODO(kCntList, IndexBy, KaApi_IndexBy),
    KAAPI_TODO(kCntList, SqContains, KaApi_SqContains),
    KAAPI_TODO(kCntList, CountOf, KaApi_CountOf),
    KAAPI_TODO(kCntList, CreateInstanceFromPyList, KaApi_CreateInstanceFromPy),
    KAAPI_TODO(kCntList, CreateInstanceFromPySequence, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kCntList, btp_IsAssignable),
    KAAPI_CAST(kCntList, btp_TypeOf),
    KAAPI_CAST(kCntList, btp_CastTo),
    KAAPI_CAST(kCntList, btp_CastAs),
};

constexpr DotnetName kEnumerator = "Kalvero.Tamrix.Interop.KaApiEnumerator";
const DotnetMethod enumerator_methods[] = {
    KAAPI_TODO(kEnumerator, MoveNext, KaApi_MoveNext),
    KAAPI_CAST(kEnumerator, btp_IsAssignable),
    KAAPI_CAST(kEnumerator, btp_TypeOf),
    KAAPI_CAST(kEnumerator, btp_CastTo),
    KAAPI_CAST(kEnumerator, btp_CastAs),
};

constexpr DotnetName kEnumerable = "Kalvero.Tamrix.Interop.KaApiEnumerable";
const DotnetMethod enumerable_methods[] = {
    KAAPI_TODO(kEnumerable, GetEnumerator, KaApi_GetEnumerator),
    KAAPI_TODO(kEnumerable, CreateInstanceFromPyIterable, KaApi_CreateInstanceFromPy),
    KAAPI_CAST(kEnumerable, btp_IsAssignable),
    KAAPI_CAST(kEnumerable, btp_TypeOf),
    KAAPI_CAST(kEnumerable, btp_CastTo),
    KAAPI_CAST(kEnumerable, btp_CastAs),
};

#undef KAAPI_TODO
#undef KAAPI_CAST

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
