// .NET enumeration and disposal behind Python's iteration and `with` protocols: the slot and
// method functions that the interop wrapper types, the typed iterator and the stream wrapper share.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"
#include "interop/clr_call.hpp"

namespace kalvero {

// "Return self": the iterator slot of an iterator, and __enter__ (METH_NOARGS) of a disposable.
PyObject *wrapper_return_self(PyObject *self) noexcept;
PyObject *wrapper_enter(PyObject *self, PyObject *unused) noexcept;

// __exit__ (METH_VARARGS; the exception of the `with` block is ignored and never suppressed):
// disposes the .NET object through ObjectHost Dispose. The wrapper keeps its handle.
PyObject *wrapper_dispose_exit(PyObject *self, PyObject *args);

// Method-table rows for the two, so every type lists them the same way.
#define KALVERO_ENTER_METHOD {"__enter__", ::kalvero::wrapper_enter, METH_NOARGS, nullptr}
#define KALVERO_DISPOSE_EXIT_METHOD {"__exit__", ::kalvero::wrapper_dispose_exit, METH_VARARGS, nullptr}

// The iterator slot of _IterableWrapper and of the collection wrappers: a new .NET enumerator of
// the object, wrapped as _IterWrapper or as the registered type that implies it. A .NET handle of
// 0 gives None, which the interpreter refuses as a non-iterator.
PyObject *iterable_get_iter(PyObject *self);

// The same, except that a failure the .NET side did not raise returns NULL with no error set, so
// that a caller with a message of its own can report it.
PyObject *iterable_enumerator(PyObject *self);

// PyObject_GetIter, except that a .NET enumerable's failure the .NET side did not raise returns
// NULL with no error set, as iterable_enumerator does.
PyObject *iterator_of(PyObject *object);

// The next-item slot of _IterWrapper.
PyObject *iter_wrapper_next(PyObject *self);

// What a next-item slot answers when MoveNext gave no item: the pending error, StopIteration at
// the end, or SystemError for an answer that is neither.
PyObject *move_next_without_item(ClrOutcome<int32_t> moved) noexcept;

}  // namespace kalvero
