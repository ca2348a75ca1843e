// An owned Python reference, released when it goes out of scope.
#pragma once

#include <Python.h>

#include <utility>

namespace kalvero {

// False on a thread that CPython is ending at exit (a daemon thread, by a forced unwind through our
// frames): it no longer holds the interpreter, and what it referenced must be left alone. Before
// 3.12 the current thread state is the process's, that of whichever thread holds the lock, which at
// exit may be the finalizing thread while this one unwinds: then only this thread's own state tells.
inline bool thread_holds_interpreter() noexcept
{
    PyThreadState *current = _PyThreadState_UncheckedGet();
#if PY_VERSION_HEX < 0x030C0000
    if (current != nullptr && _Py_IsFinalizing())
        return current == PyGILState_GetThisThreadState();
#endif
    return current != nullptr;
}

class PyRef {
public:
    PyRef() noexcept = default;
    PyRef(const PyRef &) = delete;
    PyRef &operator=(const PyRef &) = delete;
    PyRef(PyRef &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    PyRef &operator=(PyRef &&other) noexcept
    {
        PyRef(std::move(other)).swap(*this);
        return *this;
    }
    ~PyRef()
    {
        if (object_ != nullptr && thread_holds_interpreter())
            Py_DECREF(object_);
    }

    // Takes over a new reference (which may be null: a failed call).
    static PyRef steal(PyObject *object) noexcept { return PyRef(object); }
    static PyRef borrow(PyObject *object) noexcept
    {
        Py_XINCREF(object);
        return PyRef(object);
    }

    PyObject *get() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Hands the reference over to the caller.
    PyObject *release() noexcept { return std::exchange(object_, nullptr); }
    void swap(PyRef &other) noexcept { std::swap(object_, other.object_); }

private:
    explicit PyRef(PyObject *object) noexcept : object_(object) {}
    PyObject *object_ = nullptr;
};

}  // namespace kalvero
