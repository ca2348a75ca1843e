// What the control functions that answer a Python object share. They are called through ctypes
// (PyDLL), which raises the error pending when such a function answers null but crashes on a null
// answer without one: so none answers null without an error pending, and none lets a C++
// exception out.
#pragma once

#include <cxxabi.h>

#include <utility>

#include "host/interop_contract.h"

namespace standin {

// One reference to a Python object, given up with the registered decrement when the owner goes,
// unless handed on with release().
class OwnedPyObject {
public:
    OwnedPyObject() = default;
    explicit OwnedPyObject(py_object object) : object_(object) {}
    OwnedPyObject(OwnedPyObject &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    OwnedPyObject &operator=(OwnedPyObject &&) = delete;
    OwnedPyObject(const OwnedPyObject &) = delete;
    OwnedPyObject &operator=(const OwnedPyObject &) = delete;
    ~OwnedPyObject();

    py_object get() const { return object_; }
    py_object *out() { return &object_; }  // for a service that answers the object through a pointer
    py_object release() { return std::exchange(object_, nullptr); }

private:
    py_object object_ = nullptr;
};

// `answer`, or null with a Python error pending. A failure that left none, because the module's
// exception callback is not registered (or a fault of the stand-in), raises the interpreter's own
// RuntimeError "standin_control_<function> failed with no error pending", found in the process.
py_object answer_with_error(py_object answer, const char *function);

// Raises System.OutOfMemoryException for a C++ exception in a control function; raises nothing
// itself.
void raise_control_failure(const char *function) noexcept;

// The body's answer through answer_with_error, a C++ exception raised as the .NET methods raise
// theirs.
template <class Body>
py_object control_result(const char *function, Body body)
{
    py_object answer = nullptr;
    try {
        answer = body();
    } catch (const abi::__forced_unwind &) {
        throw;  // a thread ended while Python code ran (CPython at exit): it must go on
    } catch (...) {
        raise_control_failure(function);
    }
    return answer_with_error(answer, function);
}

}  // namespace standin
