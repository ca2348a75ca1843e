// Floor objects: ownership of a handle, and the hash and equality that ObjectHost answers.
#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

// Gives a .NET handle a Python owner and releases it when that owner dies. `floor_wrap` takes the
// handle over even when allocation fails, so its callers never free it themselves, and a handle of
// 0 becomes None. Hash and equality are asked of the delegates, with the pending Python error
// checked after each call.
PyObject *floor_wrap(PyTypeObject *type, clr_handle handle) noexcept
{
    if (handle == 0)
        Py_RETURN_NONE;
    PyObject *object = type->tp_alloc(type, 0);
    if (object == nullptr) {
        delegates.free_instance(handle);
        return nullptr;
    }
    reinterpret_cast<FloorObject *>(object)->handle = handle;
    return object;
}

void floor_dealloc(PyObject *self) noexcept
{
    if (handle_of(self) != 0)
        delegates.free_instance(handle_of(self));
    Py_TYPE(self)->tp_free(self);
}

namespace {

Py_hash_t object_hash(PyObject *self) noexcept
{
    const int32_t hash = delegates.get_hash(handle_of(self));
    if (PyErr_Occurred() != nullptr)
        return -1;
    // CPython reserves -1 for a failed hash, so a real -1 is moved to -2.
    return hash == -1 ? -2 : hash;
}

PyObject *object_richcompare(PyObject *self, PyObject *other, int op) noexcept
{
    if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(other, &floor_object_type))
        Py_RETURN_NOTIMPLEMENTED;
    const HandleArg arg = {HANDLE_KIND_OBJECT, handle_of(other)};
    const uint8_t equal = delegates.is_equal(handle_of(self), &arg);
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    // With `equal` 0, `!=` compares false with false and gives True, while `==` gives False.
    return PyBool_FromLong((equal == 1) == (op == Py_EQ));
}

}  // namespace

PyTypeObject floor_object_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.Object",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = floor_dealloc,
    .tp_hash = object_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_richcompare = object_richcompare,
};

}  // namespace bench
