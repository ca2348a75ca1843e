// The delegate tables of the ten .NET interop classes Kalvero.Tamrix.Interop.KaApi*, which the
// interop wrapper types call. Nothing is bound at import: a table is bound at the first call of
// its getter, once for the life of the process, and a method that cannot be bound fails the table
// for good, leaving the fields from that method on null.
#pragma once

#include <string>

#include "host/interop_contract.h"

namespace kalvero {

// How the binding of a table went.
struct TableBinding {
    const char *assembly_name = nullptr;  // the ExchangeHost table's, when the table was bound
    bool failed = false;
    std::string message;                  // the binding error; empty while not failed
};

// A table: the delegates, in their declared order, then the binding's outcome.
template <class Delegates>
struct InteropTable : Delegates, TableBinding {};

// Fields carry the .NET method names, misspellings included.
struct KaApiArrayListDelegates {
    KaApi_SqLength SqLength = nullptr;
    KaApi_Add Add = nullptr;
    KaApi_Remove Remove = nullptr;
    KaApi_Clear Clear = nullptr;
    KaApi_SqContains SqContains = nullptr;
    KaApi_SqGetItem SqGetItem = nullptr;
    KaApi_SqGetItemNoCheck SqGetItemNoCheck = nullptr;
    KaApi_SqSetItem SqSetItem = nullptr;
    KaApi_SqSetItemNoCheck SqSetItemNoChek = nullptr;
    KaApi_Insert Insert = nullptr;
    KaApi_RemoveAt RemoveAt = nullptr;
    KaApi_Pop Pop = nullptr;
    KaApi_SqInplaceConcat SqInplaceConcat = nullptr;
    KaApi_SqInplaceRepeat SqInplaceRepeat = nullptr;
    KaApi_MpSetItems MpSetItems = nullptr;
    KaApi_MpRemoveItems MpRemoveItems = nullptr;
    KaApi_Reverse Reverse = nullptr;
    KaApi_Sort Sort = nullptr;
    KaApi_IndexBy IndexBy = nullptr;
    KaApi_CountOf CountOf = nullptr;
    KaApi_EnsureCapacity EnsureCapacity = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyList = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPySequence = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_ReInterpretObj btp_ReInterpretObj = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiArrayDelegates {
    KaApi_SqLength SqLength = nullptr;
    KaApi_SqContains SqContains = nullptr;
    KaApi_SqGetItem SqGetItem = nullptr;
    KaApi_SqGetItemNoCheck SqGetItemNoCheck = nullptr;
    KaApi_SqSetItem SqSetItem = nullptr;
    KaApi_SqSetItemNoCheck SqSetItemNoChek = nullptr;
    KaApi_MpSetItems MpSetItems = nullptr;
    KaApi_Reverse Reverse = nullptr;
    KaApi_Sort Sort = nullptr;
    KaApi_IndexBy IndexBy = nullptr;
    KaApi_CountOf CountOf = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyList = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPySequence = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_ReInterpretObj btp_ReInterpretObj = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

// KaApiCollectionBase and KaApiReadOnlyCollectionBase.
struct KaApiCollectionBaseDelegates {
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyList = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPySequence = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_ReInterpretObj btp_ReInterpretObj = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiDisposableDelegates {
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiCntCollectionDelegates {
    KaApi_SqLength SqLength = nullptr;
    KaApi_SqContains SqContains = nullptr;
    KaApi_CountOf CountOf = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyList = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyIterable = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiCntListDelegates {
    KaApi_SqGetItem SqGetItem = nullptr;
    KaApi_SqGetItemNoCheck SqGetItemNoCheck = nullptr;
    KaApi_SqSetItem SqSetItem = nullptr;
    KaApi_SqSetItemNoCheck SqSetItemNoCheck = nullptr;
    KaApi_Add Add = nullptr;
    KaApi_Insert Insert = nullptr;
    KaApi_Remove Remove = nullptr;
    KaApi_RemoveAt RemoveAt = nullptr;
    KaApi_Pop Pop = nullptr;
    KaApi_Clear Clear = nullptr;
    KaApi_SqInplaceConcat SqInplaceConcat = nullptr;
    KaApi_SqInplaceRepeat SqInplaceRepeat = nullptr;
    KaApi_MpSetItems MpSetItems = nullptr;
    KaApi_MpRemoveItems MpRemoveItems = nullptr;
    KaApi_Reverse Reverse = nullptr;
    KaApi_Sort Sort = nullptr;
    KaApi_IndexBy IndexBy = nullptr;
    KaApi_SqContains SqContains = nullptr;
    KaApi_CountOf CountOf = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyList = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPySequence = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiEnumeratorDelegates {
    KaApi_MoveNext MoveNext = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiEnumerableDelegates {
    KaApi_GetEnumerator GetEnumerator = nullptr;
    KaApi_CreateInstanceFromPy CreateInstanceFromPyIterable = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

struct KaApiStreamDelegates {
    KaApiStream_Can CanRead = nullptr;
    KaApiStream_Can CanSeek = nullptr;
    KaApiStream_Can CanWrite = nullptr;
    KaApiStream_Length Length = nullptr;
    KaApiStream_Position Position = nullptr;
    KaApiStream_Close Close = nullptr;
    KaApiStream_Flush Flush = nullptr;
    KaApiStream_Read Read = nullptr;
    KaApiStream_Seek Seek = nullptr;
    KaApiStream_SetLength SetLength = nullptr;
    KaApiStream_Write Write = nullptr;
    KaApi_btp_IsAssignable btp_IsAssignable = nullptr;
    KaApi_btp_TypeOf btp_TypeOf = nullptr;
    KaApi_btp_Cast btp_CastTo = nullptr;
    KaApi_btp_ReInterpretObj btp_ReInterpretObj = nullptr;
    KaApi_btp_Cast btp_CastAs = nullptr;
};

// The tables themselves, for the calls made once a readiness check has bound them: each call is
// one indirect call with no test, as in KaApiArrayList_table.SqLength(handle). A wrapper object
// exists only after its type's readiness passed, so its slots and methods call these directly.
extern InteropTable<KaApiArrayListDelegates> KaApiArrayList_table;
extern InteropTable<KaApiArrayDelegates> KaApiArray_table;
extern InteropTable<KaApiCollectionBaseDelegates> KaApiCollectionBase_table;
extern InteropTable<KaApiCollectionBaseDelegates> KaApiReadOnlyCollectionBase_table;
extern InteropTable<KaApiDisposableDelegates> KaApiDisposable_table;
extern InteropTable<KaApiCntCollectionDelegates> KaApiCntCollection_table;
extern InteropTable<KaApiCntListDelegates> KaApiCntList_table;
extern InteropTable<KaApiEnumeratorDelegates> KaApiEnumerator_table;
extern InteropTable<KaApiEnumerableDelegates> KaApiEnumerable_table;
extern InteropTable<KaApiStreamDelegates> KaApiStream_table;

// Each binds its table at the first call (thread-safe, once; the host must have started and
// ExchangeHost been bound) and returns it, bound or failed.
const InteropTable<KaApiArrayListDelegates> &KaApiArrayList_delegates() noexcept;
const InteropTable<KaApiArrayDelegates> &KaApiArray_delegates() noexcept;
const InteropTable<KaApiCollectionBaseDelegates> &KaApiCollectionBase_delegates() noexcept;
const InteropTable<KaApiCollectionBaseDelegates> &KaApiReadOnlyCollectionBase_delegates() noexcept;
const InteropTable<KaApiDisposableDelegates> &KaApiDisposable_delegates() noexcept;
const InteropTable<KaApiCntCollectionDelegates> &KaApiCntCollection_delegates() noexcept;
const InteropTable<KaApiCntListDelegates> &KaApiCntList_delegates() noexcept;
const InteropTable<KaApiEnumeratorDelegates> &KaApiEnumerator_delegates() noexcept;
const InteropTable<KaApiEnumerableDelegates> &KaApiEnumerable_delegates() noexcept;
const InteropTable<KaApiStreamDelegates> &KaApiStream_delegates() noexcept;

// True and a copy of the table's binding error in *text when its binding failed; false, *text
// untouched, otherwise. Binds the table if this is its first use.
bool KaApiDisposable_error_message(std::string *text) noexcept;
bool KaApiEnumerable_error_message(std::string *text) noexcept;

}  // namespace kalvero
