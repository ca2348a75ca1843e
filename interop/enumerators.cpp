// Every .NET call here goes through clr_call, so a .NET exception raised through the exception
// callback is seen whatever the delegate answered. None of these frames is noexcept when it calls
// .NET: see clr_call.hpp.
#include "interop/enumerators.hpp"

#include "host/object_host.hpp"
#include "interop/clr_call.hpp"
#include "interop/interop_tables.hpp"
#include "interop/interop_casts.hpp"
#include "interop/interop_types.hpp"
#include "interop/method_tables.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

PyObject *wrapper_return_self(PyObject *self) noexcept
{
    Py_INCREF(self);
    return self;
}

PyObject *wrapper_enter(PyObject *self, PyObject *) noexcept
{
    return wrapper_return_self(self);
}

PyObject *wrapper_dispose_exit(PyObject *self, PyObject *)
{
    if (clr_call(object_call::Dispose, handle_of(self)).failed)
        return nullptr;
    Py_RETURN_NONE;
}

PyObject *iterable_enumerator(PyObject *self)
{
    TypedHandle enumerator = {0, 0};
    const auto got = clr_call(KaApiEnumerable_table.GetEnumerator, handle_of(self), &enumerator);
    if (got.failed || got.value < 0) {
        // A handle written beside a failure is still ours.
        release_handle(enumerator.handle);
        return nullptr;
    }
    return wrap_typed_handle(&enumerator, &IterWrapperType);
}

PyObject *iterable_get_iter(PyObject *self)
{
    PyObject *iterator = iterable_enumerator(self);
    if (iterator == nullptr && !clr_error_pending())
        return raise_silent_failure("GetEnumerator");
    return iterator;
}

PyObject *iterator_of(PyObject *object)
{
    if (Py_TYPE(object)->tp_iter != iterable_get_iter)
        return PyObject_GetIter(object);
    PyObject *iterator = iterable_enumerator(object);
    if (iterator != nullptr && !PyIter_Check(iterator)) {
        // The interpreter's own refusal of a non-iterator, as PyObject_GetIter raises it.
        PyErr_Format(PyExc_TypeError, "iter() returned non-iterator of type '%.100s'", Py_TYPE(iterator)->tp_name);
        Py_DECREF(iterator);
        return nullptr;
    }
    return iterator;
}

PyObject *iter_wrapper_next(PyObject *self)
{
    py_object item = nullptr;
    const auto moved = clr_call(KaApiEnumerator_table.MoveNext, handle_of(self), &item);
    if (!moved.failed && moved.value == CLR_MOVE_NEXT_ITEM && item != nullptr)
        return item;
    Py_XDECREF(item);
    return move_next_without_item(moved);
}

PyObject *move_next_without_item(ClrOutcome<int32_t> moved) noexcept
{
    if (moved.failed)
        return nullptr;
    if (moved.value == CLR_MOVE_NEXT_END) {
        PyErr_SetNone(PyExc_StopIteration);
        return nullptr;
    }
    // Ending quietly here would pass a broken enumeration off as a complete one.
    return raise_silent_failure("MoveNext");
}

}  // namespace kalvero

namespace kalvero {

namespace {

PyMethodDef disposable_own_methods[] = {
    KALVERO_ENTER_METHOD,
    KALVERO_DISPOSE_EXIT_METHOD,
};

auto disposable_methods = methods_before_wrapper_methods<IDisposableWrapperCasts>(disposable_own_methods);

}  // namespace

PyTypeObject IDisposableWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._IDisposableWrapper",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_methods = disposable_methods.data(),
    .tp_init = wrapper_init_unavailable,
    .tp_new = IDisposableWrapperCasts::tp_new,
};

PyTypeObject IterWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._IterWrapper",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_iter = wrapper_return_self,
    .tp_iternext = iter_wrapper_next,
    .tp_methods = wrapper_methods<IterWrapperCasts>,
    .tp_init = wrapper_init_unavailable,
    .tp_new = IterWrapperCasts::tp_new,
};

PyTypeObject IterableWrapperType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._tamrix._interop._IterableWrapper",
    .tp_basicsize = sizeof(WrapperObject),
    .tp_dealloc = wrapper_dealloc,
    .tp_hash = wrapper_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = wrapper_richcompare,
    .tp_iter = iterable_get_iter,
    .tp_methods = wrapper_methods<IterableWrapperCasts>,
    .tp_init = wrapper_init_unavailable,
    .tp_new = IterableWrapperCasts::tp_new,
};

}  // namespace kalvero
