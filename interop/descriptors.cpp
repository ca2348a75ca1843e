// The four descriptor types. None of them has a setting slot, so an instance's own attribute of
// the same name wins over them, as over any non-data descriptor.
#include "interop/descriptors.hpp"

#include "interop/pyref.hpp"

namespace kalvero {

namespace {

// The type argument a read was given must be a type. A direct __get__(obj) gives none: the
// object's type stands in rather than the missing argument being read.
bool check_type_argument(const char *name, PyObject *object, PyObject *type) noexcept
{
    if (type == nullptr)
        type = object != nullptr ? reinterpret_cast<PyObject *>(Py_TYPE(object)) : Py_None;
    if (PyType_Check(type))
        return true;
    PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", name,
                 Py_TYPE(type)->tp_name);
    return false;
}

template <typename Record>
Record *as(PyObject *self) noexcept
{
    return reinterpret_cast<Record *>(self);
}

// The descriptor types share their dealloc: each type's clear releases what its record owns.
void descr_dealloc(PyObject *self) noexcept
{
    PyObject_GC_UnTrack(self);
    Py_TYPE(self)->tp_clear(self);
    PyObject_GC_Del(self);
}

template <typename Record>
PyObject *method_descr_repr(PyObject *self) noexcept
{
    const Record *descr = as<Record>(self);
    return PyUnicode_FromFormat("<method '%s' of '%s' objects>", descr->def->ml_name, name_of(descr->owner));
}

template <typename Record>
PyObject *method_descr_doc(PyObject *self, void *) noexcept
{
    return doc_or_none(as<Record>(self)->def->ml_doc);
}

template <typename Record>
PyGetSetDef method_descr_getset[] = {
    {"__doc__", method_descr_doc<Record>, nullptr, nullptr, nullptr},
    {nullptr},
};

template <typename Record>
Record *new_descr(PyTypeObject *type, PyTypeObject *owner) noexcept
{
    if (PyType_Ready(type) < 0)
        return nullptr;
    Record *descr = PyObject_GC_New(Record, type);
    if (descr == nullptr)
        return nullptr;
    Py_INCREF(owner);
    descr->owner = owner;
    return descr;
}

// _FieldDescrType: the value does not depend on the object read through.

PyObject *field_descr_get(PyObject *self, PyObject *object, PyObject *type) noexcept
{
    const PyGetSetDef *def = as<FieldDescrObject>(self)->def;
    if (!check_type_argument(def->name, object, type))
        return nullptr;
    return def->get(nullptr, def->closure);
}

PyObject *field_descr_repr(PyObject *self) noexcept
{
    const FieldDescrObject *descr = as<FieldDescrObject>(self);
    return PyUnicode_FromFormat("<attribute '%s' of '%s' objects>", descr->def->name, name_of(descr->owner));
}

PyObject *field_descr_doc(PyObject *self, void *) noexcept
{
    return doc_or_none(as<FieldDescrObject>(self)->def->doc);
}

PyGetSetDef field_descr_getset[] = {
    {"__doc__", field_descr_doc, nullptr, nullptr, nullptr},
    {nullptr},
};

int field_descr_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as<FieldDescrObject>(self)->owner);
    return 0;
}

int field_descr_clear(PyObject *self) noexcept
{
    Py_CLEAR(as<FieldDescrObject>(self)->owner);
    return 0;
}

// _MixMethodDescrType: one object on the class, a bound method on an instance.

PyObject *mix_method_descr_get(PyObject *self, PyObject *object, PyObject *type) noexcept
{
    const MixMethodDescrObject *descr = as<MixMethodDescrObject>(self);
    if (descr->owner == nullptr || descr->class_object == nullptr)
        return raise_cleared(self);
    if (object == nullptr) {
        if (!check_type_argument(descr->def->ml_name, object, type))
            return nullptr;
        Py_INCREF(descr->class_object);
        return descr->class_object;
    }
    if (!check_instance(descr->def->ml_name, descr->owner, object))
        return nullptr;
    return new_method_object(descr->owner, descr->def, object);
}

int mix_method_descr_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as<MixMethodDescrObject>(self)->owner);
    Py_VISIT(as<MixMethodDescrObject>(self)->class_object);
    return 0;
}

int mix_method_descr_clear(PyObject *self) noexcept
{
    Py_CLEAR(as<MixMethodDescrObject>(self)->owner);
    Py_CLEAR(as<MixMethodDescrObject>(self)->class_object);
    return 0;
}

// _InstanceMethodDescrType: bound on an instance, unbound (called with the instance first) on
// the class.

PyObject *instance_method_descr_get(PyObject *self, PyObject *object, PyObject *type) noexcept
{
    const MethodDescrObject *descr = as<MethodDescrObject>(self);
    if (descr->owner == nullptr)
        return raise_cleared(self);
    if (object == nullptr) {
        if (!check_type_argument(descr->def->ml_name, object, type))
            return nullptr;
        return new_method_object(descr->owner, descr->def, nullptr);
    }
    if (!check_instance(descr->def->ml_name, descr->owner, object))
        return nullptr;
    return new_method_object(descr->owner, descr->def, object);
}

int instance_method_descr_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as<MethodDescrObject>(self)->owner);
    return 0;
}

int instance_method_descr_clear(PyObject *self) noexcept
{
    Py_CLEAR(as<MethodDescrObject>(self)->owner);
    return 0;
}

// _StaticMethodDescrType: every read gives the same method object.

PyObject *static_method_descr_get(PyObject *self, PyObject *object, PyObject *type) noexcept
{
    const StaticMethodDescrObject *descr = as<StaticMethodDescrObject>(self);
    if (!check_type_argument(descr->def->ml_name, object, type))
        return nullptr;
    if (descr->method == nullptr)
        return raise_cleared(self);
    Py_INCREF(descr->method);
    return descr->method;
}

int static_method_descr_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as<StaticMethodDescrObject>(self)->owner);
    Py_VISIT(as<StaticMethodDescrObject>(self)->method);
    return 0;
}

int static_method_descr_clear(PyObject *self) noexcept
{
    Py_CLEAR(as<StaticMethodDescrObject>(self)->owner);
    Py_CLEAR(as<StaticMethodDescrObject>(self)->method);
    return 0;
}

}  // namespace

PyTypeObject FieldDescrType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._FieldDescrType",
    .tp_basicsize = sizeof(FieldDescrObject),
    .tp_dealloc = descr_dealloc,
    .tp_repr = field_descr_repr,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = field_descr_traverse,
    .tp_clear = field_descr_clear,
    .tp_getset = field_descr_getset,
    .tp_descr_get = field_descr_get,
};

PyTypeObject MixMethodDescrType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._MixMethodDescrType",
    .tp_basicsize = sizeof(MixMethodDescrObject),
    .tp_dealloc = descr_dealloc,
    .tp_repr = method_descr_repr<MixMethodDescrObject>,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = mix_method_descr_traverse,
    .tp_clear = mix_method_descr_clear,
    .tp_getset = method_descr_getset<MixMethodDescrObject>,
    .tp_descr_get = mix_method_descr_get,
};

PyTypeObject InstanceMethodDescrType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._InstanceMethodDescrType",
    .tp_basicsize = sizeof(MethodDescrObject),
    .tp_dealloc = descr_dealloc,
    .tp_repr = method_descr_repr<MethodDescrObject>,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = instance_method_descr_traverse,
    .tp_clear = instance_method_descr_clear,
    .tp_getset = method_descr_getset<MethodDescrObject>,
    .tp_descr_get = instance_method_descr_get,
};

PyTypeObject StaticMethodDescrType = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_kalvero._StaticMethodDescrType",
    .tp_basicsize = sizeof(StaticMethodDescrObject),
    .tp_dealloc = descr_dealloc,
    .tp_repr = method_descr_repr<StaticMethodDescrObject>,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = static_method_descr_traverse,
    .tp_clear = static_method_descr_clear,
    .tp_getset = method_descr_getset<StaticMethodDescrObject>,
    .tp_descr_get = static_method_descr_get,
};

PyObject *new_field_descr(PyTypeObject *owner, PyGetSetDef *def) noexcept
{
    if (owner == nullptr || def == nullptr || def->name == nullptr || def->get == nullptr) {
        PyErr_BadInternalCall();
        return nullptr;
    }
    auto *descr = new_descr<FieldDescrObject>(&FieldDescrType, owner);
    if (descr == nullptr)
        return nullptr;
    descr->def = def;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject *>(descr);
}

PyObject *new_mix_method_descr(PyTypeObject *owner, PyMethodDef *def, PyObject *class_object) noexcept
{
    if (class_object == nullptr) {
        PyErr_BadInternalCall();
        return nullptr;
    }
    if (!check_method_entry(owner, def))
        return nullptr;
    auto *descr = new_descr<MixMethodDescrObject>(&MixMethodDescrType, owner);
    if (descr == nullptr)
        return nullptr;
    Py_INCREF(class_object);
    descr->class_object = class_object;
    descr->def = def;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject *>(descr);
}

PyObject *new_instance_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept
{
    if (!check_method_entry(owner, def))
        return nullptr;
    auto *descr = new_descr<MethodDescrObject>(&InstanceMethodDescrType, owner);
    if (descr == nullptr)
        return nullptr;
    descr->def = def;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject *>(descr);
}

PyObject *new_static_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept
{
    if (!check_method_entry(owner, def))
        return nullptr;
    auto *descr = new_descr<StaticMethodDescrObject>(&StaticMethodDescrType, owner);
    if (descr == nullptr)
        return nullptr;
    descr->def = def;
    descr->method = nullptr;
    // Owned from here, so that a failure below frees the half-made descriptor.
    PyRef result = PyRef::steal(reinterpret_cast<PyObject *>(descr));
    descr->method = new_method_object(owner, def, nullptr);
    if (descr->method == nullptr)
        return nullptr;
    PyObject_GC_Track(descr);
    return result.release();
}

PyObject *new_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept
{
    if (def != nullptr && (def->ml_flags & METH_STATIC) != 0)
        return new_static_method_descr(owner, def);
    return new_instance_method_descr(owner, def);
}

MethodDescrStore add_method_descr(PyTypeObject *owner, PyMethodDef *def) noexcept
{
    PyRef descr = PyRef::steal(new_method_descr(owner, def));
    if (!descr)
        return MethodDescrStore::kNotMade;
    if (owner->tp_dict == nullptr) {
        PyErr_BadInternalCall();
        return MethodDescrStore::kNotStored;
    }
    if (PyDict_SetItemString(owner->tp_dict, def->ml_name, descr.get()) < 0)
        return MethodDescrStore::kNotStored;
    // The type caches its attribute look-ups.
    PyType_Modified(owner);
    return MethodDescrStore::kStored;
}

}  // namespace kalvero
