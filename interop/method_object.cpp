// _MethodObjectType: a method entry with its owner type and, when bound, its `self`. The call
// function, chosen once from the entry's flags, checks the arguments with CPython's wording.
#include "interop/descriptors.hpp"

#include <bit>
#include <cstddef>

#include "interop/interned_names.hpp"
#include "interop/pyref.hpp"

namespace kalvero {

namespace {

// Calling conventions whose functions take other arguments than (self, args[, kwargs]).
constexpr int kMethFastcall = 0x0080;
constexpr int kMethMethod = 0x0200;

MethodObject *as_method(PyObject *self) noexcept
{
    return reinterpret_cast<MethodObject *>(self);
}

bool check_no_keywords(const char *name, PyObject *kwargs) noexcept
{
    if (kwargs == nullptr || (PyDict_Check(kwargs) && PyDict_GET_SIZE(kwargs) == 0))
        return true;
    PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", name);
    return false;
}

PyObject *raise_no_arguments(const char *name, Py_ssize_t given) noexcept
{
    PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", name, given);
    return nullptr;
}

PyObject *raise_one_argument(const char *name, Py_ssize_t given) noexcept
{
    PyErr_Format(PyExc_TypeError, "%.200s() takes exactly one argument (%zd given)", name, given);
    return nullptr;
}

// Calls a variable-argument entry. One without METH_KEYWORDS takes two arguments only and refuses
// keywords, rather than being called with a third argument it would not see.
PyObject *call_varargs_entry(const PyMethodDef *def, PyObject *self, PyObject *args, PyObject *kwargs) noexcept
{
    if ((def->ml_flags & METH_KEYWORDS) != 0) {
        const auto function = reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)()>(def->ml_meth));
        return function(self, args, kwargs);
    }
    if (!check_no_keywords(def->ml_name, kwargs))
        return nullptr;
    return def->ml_meth(self, args);
}

// The first argument of an unbound call, once it is an instance of the owner; else null.
PyObject *unbound_instance(const MethodObject *method, PyObject *args) noexcept
{
    if (PyTuple_GET_SIZE(args) < 1) {
        PyErr_Format(PyExc_TypeError, "unbound method %.200s() needs a 'self' argument", method->def->ml_name);
        return nullptr;
    }
    PyObject *instance = PyTuple_GET_ITEM(args, 0);
    return check_instance(method->def->ml_name, method->owner, instance) ? instance : nullptr;
}

PyObject *call_bound_noargs(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    const PyMethodDef *def = method->def;
    if (PyTuple_GET_SIZE(args) != 0)
        return raise_no_arguments(def->ml_name, PyTuple_GET_SIZE(args));
    if (!check_no_keywords(def->ml_name, kwargs))
        return nullptr;
    return def->ml_meth(method->self, args);
}

PyObject *call_bound_o(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    const PyMethodDef *def = method->def;
    if (PyTuple_GET_SIZE(args) != 1)
        return raise_one_argument(def->ml_name, PyTuple_GET_SIZE(args));
    if (!check_no_keywords(def->ml_name, kwargs))
        return nullptr;
    return def->ml_meth(method->self, PyTuple_GET_ITEM(args, 0));
}

PyObject *call_bound_varargs(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    return call_varargs_entry(method->def, method->self, args, kwargs);
}

PyObject *call_unbound_noargs(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    const PyMethodDef *def = method->def;
    PyObject *instance = unbound_instance(method, args);
    if (instance == nullptr)
        return nullptr;
    if (PyTuple_GET_SIZE(args) != 1)
        return raise_no_arguments(def->ml_name, PyTuple_GET_SIZE(args) - 1);
    if (!check_no_keywords(def->ml_name, kwargs))
        return nullptr;
    return def->ml_meth(instance, nullptr);
}

PyObject *call_unbound_o(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    const PyMethodDef *def = method->def;
    PyObject *instance = unbound_instance(method, args);
    if (instance == nullptr)
        return nullptr;
    if (PyTuple_GET_SIZE(args) != 2)
        return raise_one_argument(def->ml_name, PyTuple_GET_SIZE(args) - 1);
    if (!check_no_keywords(def->ml_name, kwargs))
        return nullptr;
    return def->ml_meth(instance, PyTuple_GET_ITEM(args, 1));
}

PyObject *call_unbound_varargs(MethodObject *method, PyObject *args, PyObject *kwargs) noexcept
{
    PyObject *instance = unbound_instance(method, args);
    if (instance == nullptr)
        return nullptr;
    PyRef rest = PyRef::steal(PyTuple_GetSlice(args, 1, PyTuple_GET_SIZE(args)));
    if (!rest)
        return nullptr;
    return call_varargs_entry(method->def, instance, rest.get(), kwargs);
}

MethodCall call_function_for(int flags, bool bound) noexcept
{
    if ((flags & METH_NOARGS) != 0)
        return bound ? call_bound_noargs : call_unbound_noargs;
    if ((flags & METH_O) != 0)
        return bound ? call_bound_o : call_unbound_o;
    return bound ? call_bound_varargs : call_unbound_varargs;
}

PyObject *method_call(PyObject *self, PyObject *args, PyObject *kwargs) noexcept
{
    MethodObject *method = as_method(self);
    // The clear releases `self` and `owner` together; a bound entry must never see a null self.
    if (method->owner == nullptr)
        return raise_cleared(self);
    return method->call(method, args, kwargs);
}

// A type's full name in messages: a static type's tp_name holds its module already
// ("kalvero.PdfConverterOptions"); an enumeration, made at run time and marked castable, is named
// "kalvero." and its name, as everywhere else; any other class by its module and qualified name.
PyObject *full_name_of(PyTypeObject *type) noexcept
{
    if (type == nullptr || (type->tp_flags & Py_TPFLAGS_HEAPTYPE) == 0)
        return PyUnicode_FromString(name_of(type));
    PyObject *qualname = reinterpret_cast<PyHeapTypeObject *>(type)->ht_qualname;
    PyObject *own = type->tp_dict;
    if (own != nullptr && PyDict_GetItem(own, interned._kalvero_clr_castable_obj) == Py_Ellipsis)
        return PyUnicode_FromFormat("kalvero.%s", type->tp_name);
    PyObject *module = own != nullptr ? PyDict_GetItemString(own, "__module__") : nullptr;
    if (module == nullptr || !PyUnicode_Check(module) || PyUnicode_CompareWithASCIIString(module, "builtins") == 0)
        return PyUnicode_FromFormat("%S", qualname);
    return PyUnicode_FromFormat("%U.%S", module, qualname);
}

PyObject *method_repr(PyObject *self) noexcept
{
    const MethodObject *method = as_method(self);
    PyRef owner = PyRef::steal(full_name_of(method->self != nullptr ? Py_TYPE(method->self) : method->owner));
    if (!owner)
        return nullptr;
    if (method->self != nullptr)
        return PyUnicode_FromFormat("<extension method %s of %U object at %p>", method->def->ml_name, owner.get(),
                                    static_cast<void *>(method->self));
    return PyUnicode_FromFormat("<extension method %s of %U objects>", method->def->ml_name, owner.get());
}

const void *function_address(const PyMethodDef *def) noexcept
{
    return reinterpret_cast<const void *>(def->ml_meth);
}

Py_hash_t method_hash(PyObject *self) noexcept
{
    const MethodObject *method = as_method(self);
    return method_object_hash(method->self, function_address(method->def));
}

PyObject *method_richcompare(PyObject *left, PyObject *right, int op) noexcept
{
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(left) != &MethodObjectType || Py_TYPE(right) != &MethodObjectType)
        Py_RETURN_NOTIMPLEMENTED;
    const MethodObject *a = as_method(left);
    const MethodObject *b = as_method(right);
    const bool equal = a->self == b->self && a->def->ml_meth == b->def->ml_meth;
    return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject *method_doc(PyObject *self, void *) noexcept
{
    return doc_or_none(as_method(self)->def->ml_doc);
}

PyGetSetDef method_getset[] = {
    {"__doc__", method_doc, nullptr, nullptr, nullptr},
    {nullptr},
};

int method_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as_method(self)->owner);
    Py_VISIT(as_method(self)->self);
    return 0;
}

int method_clear(PyObject *self) noexcept
{
    Py_CLEAR(as_method(self)->self);
    Py_CLEAR(as_method(self)->owner);
    return 0;
}

void method_dealloc(PyObject *self) noexcept
{
    PyObject_GC_UnTrack(self);
    if (as_method(self)->weakreflist != nullptr)
        PyObject_ClearWeakRefs(self);
    method_clear(self);
    PyObject_GC_Del(self);
}

}  // namespace

PyTypeObject MethodObjectType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._MethodObjectType",
    .tp_basicsize = sizeof(MethodObject),
    .tp_dealloc = method_dealloc,
    .tp_repr = method_repr,
    .tp_hash = method_hash,
    .tp_call = method_call,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = method_traverse,
    .tp_clear = method_clear,
    .tp_richcompare = method_richcompare,
    .tp_weaklistoffset = offsetof(MethodObject, weakreflist),
    .tp_getset = method_getset,
};

PyObject *new_method_object(PyTypeObject *owner, PyMethodDef *def, PyObject *self) noexcept
{
    if (!check_method_entry(owner, def) || PyType_Ready(&MethodObjectType) < 0)
        return nullptr;
    MethodObject *method = PyObject_GC_New(MethodObject, &MethodObjectType);
    if (method == nullptr)
        return nullptr;
    method->def = def;
    Py_XINCREF(self);
    method->self = self;
    method->weakreflist = nullptr;
    Py_INCREF(owner);
    method->owner = owner;
    method->call = call_function_for(def->ml_flags, self != nullptr || (def->ml_flags & METH_STATIC) != 0);
    PyObject_GC_Track(method);
    return reinterpret_cast<PyObject *>(method);
}

bool check_method_entry(const PyTypeObject *owner, const PyMethodDef *def) noexcept
{
    if (owner == nullptr || def == nullptr || def->ml_name == nullptr || def->ml_meth == nullptr) {
        PyErr_BadInternalCall();
        return false;
    }
    if ((def->ml_flags & (kMethFastcall | kMethMethod)) != 0) {
        PyErr_Format(PyExc_SystemError, "%.200s() method: bad call flags", def->ml_name);
        return false;
    }
    return true;
}

bool check_instance(const char *name, PyTypeObject *owner, PyObject *instance) noexcept
{
    if (PyObject_TypeCheck(instance, owner))
        return true;
    PyErr_Format(PyExc_TypeError, "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object", name,
                 owner->tp_name, Py_TYPE(instance)->tp_name);
    return false;
}

PyObject *doc_or_none(const char *doc) noexcept
{
    if (doc == nullptr || *doc == '\0')
        Py_RETURN_NONE;
    return PyUnicode_FromString(doc);
}

PyObject *raise_cleared(PyObject *object) noexcept
{
    PyErr_Format(PyExc_ReferenceError, "%.100s object was cleared by the garbage collector",
                 Py_TYPE(object)->tp_name);
    return nullptr;
}

const char *name_of(const PyTypeObject *type) noexcept
{
    return type != nullptr ? type->tp_name : "<unknown>";
}

// The 32-bit build hashes its whole pointer; on a 64-bit build the low 32 bits stand in for it,
// and the rotated 32-bit result is sign-extended, so both builds hash an address alike.
Py_hash_t pointer_hash(const void *address) noexcept
{
    const auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    const Py_hash_t hash = static_cast<std::int32_t>(std::rotr(bits, 4));
    return hash == -1 ? -2 : hash;
}

Py_hash_t method_object_hash(const void *self, const void *function) noexcept
{
    const Py_hash_t hash = (self != nullptr ? pointer_hash(self) : 0) ^ pointer_hash(function);
    return hash == -1 ? -2 : hash;
}

}  // namespace kalvero
