// Descriptors that a type's dictionary holds in place of CPython's own, and the method objects
// they give. A descriptor is made once, with the type that holds it, from a static entry; a
// method object is made at each read (the static one once per descriptor).
#pragma once

#include <Python.h>

#include <cstdint>

namespace kalvero {

// Every owned field is released when its object is freed, or earlier by the garbage collector's
// clear, after which the object refuses to be read or called.

struct FieldDescrObject {
    PyObject_HEAD
    PyTypeObject *owner;  // owned
    PyGetSetDef *def;
};

struct MixMethodDescrObject {
    PyObject_HEAD
    PyTypeObject *owner;     // owned
    PyObject *class_object;  // owned: what a read on the class gives
    PyMethodDef *def;
};

struct MethodDescrObject {
    PyObject_HEAD
    PyTypeObject *owner;  // owned
    PyMethodDef *def;
};

struct StaticMethodDescrObject {
    PyObject_HEAD
    PyTypeObject *owner;  // owned
    PyMethodDef *def;
    PyObject *method;     // owned: the one method object every read gives
};

struct MethodObject;
using MethodCall = PyObject *(*)(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept;

struct MethodObject {
    PyObject_HEAD
    PyMethodDef *def;
    PyObject *self;  // owned; null when unbound or static
    PyObject *weakreflist;
    PyTypeObject *owner;  // owned
    MethodCall call;      // chosen from the entry's flags and `self` when the object is made
};

// Published in `_kalvero` (readied there); the module itself makes no instance of them.
extern PyTypeObject FieldDescrType;
extern PyTypeObject MixMethodDescrType;
// Readied by the functions below before their first instance is made.
extern PyTypeObject InstanceMethodDescrType;
extern PyTypeObject StaticMethodDescrType;
extern PyTypeObject MethodObjectType;

// Each gives a new reference, or null with the error pending. The owner and the entry must
// outlive the result; a missing owner or entry is SystemError, and so is a method entry whose
// calling convention a method object cannot call (METH_FASTCALL, METH_METHOD).
PyObject *new_field_descr(PyTypeObject *owner, PyGetSetDef *def) noexcept;
PyObject *new_mix_method_descr(PyTypeObject *owner, PyMethodDef *def, PyObject *class_object) noexcept;
PyObject *new_instance_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept;
PyObject *new_static_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept;
PyObject *new_method_object(PyTypeObject *owner, PyMethodDef *def, PyObject *self) noexcept;

// A static-method descriptor for an entry with METH_STATIC, an instance-method one otherwise.
PyObject *new_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept;

enum class MethodDescrStore {
    kStored,
    kNotMade,    // the descriptor could not be made; its error is pending
    kNotStored,  // the owner's dictionary refused it; its error is pending
};

// Puts the descriptor of `def` (new_method_descr) into `owner`'s own dictionary under the entry's
// name, bypassing any metaclass __setattr__, so that a type gets its methods one call each.
MethodDescrStore add_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept;

// The hash of an address, as the 32-bit build computes it: the address's (low) 32 bits rotated
// right by 4 and sign-extended, -1 becoming -2.
Py_hash_t pointer_hash(const void *address) noexcept;

// A method object's hash: pointer_hash of `self` (0 for null) XOR that of the entry's function,
// -1 becoming -2.
Py_hash_t method_object_hash(const void *self, const void *function) noexcept;

// Shared by the descriptor and method-object types. Each check gives false with TypeError (or
// SystemError for a bad entry) pending.
bool check_method_entry(const PyTypeObject *owner, const PyMethodDef *def) noexcept;
bool check_instance(const char *name, PyTypeObject *owner, PyObject *instance) noexcept;
PyObject *doc_or_none(const char *doc) noexcept;
// ReferenceError for an object whose references the garbage collector has cleared; null.
PyObject *raise_cleared(PyObject *object) noexcept;
const char *name_of(const PyTypeObject *type) noexcept;

}  // namespace kalvero
