/* kalvero.tidwel: the cast-result builder, the one entry of its capsule _C_APIF. */
#include "standin/siblings/sibling_module.h"

namespace {

/* The result of a cast method: the .NET code (0: not castable) and the converted object, if any.
 * Immutable; value is NULL when the cast gave none. Tracked by the collector because value is
 * any object and may refer back to the result. */
struct CastResultObject {
    PyObject_HEAD
    int32_t code;
    PyObject *value;
};

CastResultObject *as_cast_result(PyObject *self) noexcept
{
    return reinterpret_cast<CastResultObject *>(self);
}

PyObject *cast_result_get_code(PyObject *self, void *) noexcept
{
    return PyLong_FromLong(as_cast_result(self)->code);
}

PyObject *cast_result_get_has_value(PyObject *self, void *) noexcept
{
    return PyBool_FromLong(as_cast_result(self)->value != nullptr);
}

PyObject *cast_result_get_value(PyObject *self, void *) noexcept
{
    PyObject *value = as_cast_result(self)->value;
    value = value ? value : Py_None;
    Py_INCREF(value);
    return value;
}

int cast_result_bool(PyObject *self) noexcept
{
    return as_cast_result(self)->code != 0;
}

PyObject *cast_result_repr(PyObject *self) noexcept
{
    CastResultObject *result = as_cast_result(self);
    if (result->value == nullptr) {
        return PyUnicode_FromFormat("<%s code=%d>", Py_TYPE(self)->tp_name, int(result->code));
    }
    return PyUnicode_FromFormat("<%s code=%d value=%R>", Py_TYPE(self)->tp_name,
                                int(result->code), result->value);
}

int cast_result_traverse(PyObject *self, visitproc visit, void *arg) noexcept
{
    Py_VISIT(as_cast_result(self)->value);
    return 0;
}

int cast_result_clear(PyObject *self) noexcept
{
    Py_CLEAR(as_cast_result(self)->value);
    return 0;
}

void cast_result_dealloc(PyObject *self) noexcept
{
    PyObject_GC_UnTrack(self);
    cast_result_clear(self);
    Py_TYPE(self)->tp_free(self);
}

PyGetSetDef cast_result_getset[] = {
    {const_cast<char *>("code"), cast_result_get_code, nullptr, nullptr, nullptr},
    {const_cast<char *>("has_value"), cast_result_get_has_value, nullptr, nullptr, nullptr},
    {const_cast<char *>("value"), cast_result_get_value, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyNumberMethods cast_result_number = {
    .nb_bool = cast_result_bool,
};

PyTypeObject cast_result_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "kalvero.tidwel.CastResult",
    .tp_basicsize = sizeof(CastResultObject),
    .tp_dealloc = cast_result_dealloc,
    .tp_repr = cast_result_repr,
    .tp_as_number = &cast_result_number,
    .tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC,
    .tp_traverse = cast_result_traverse,
    .tp_clear = cast_result_clear,
    .tp_getset = cast_result_getset,
    .tp_free = PyObject_GC_Del,
};

PyObject *build_cast_result(int32_t code, PyObject *value) noexcept
{
    CastResultObject *result = PyObject_GC_New(CastResultObject, &cast_result_type);
    if (result == nullptr) {
        return nullptr;
    }
    result->code = code;
    Py_XINCREF(value);
    result->value = value;
    PyObject_GC_Track(result);
    return reinterpret_cast<PyObject *>(result);
}

void *const cast_table[] = {
    standin::capsule_entry<CastResultBuilder>(build_cast_result),
};

PyModuleDef tidwel_module = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "kalvero.tidwel",
    .m_doc = "Stand-in of kalvero.tidwel: the cast-result builder.",
    .m_size = -1,
};

} // namespace

KALVERO_MODULE_INIT PyInit_tidwel() noexcept
{
    standin::PyRef module = standin::PyRef::steal(standin::create_sibling_module(&tidwel_module));
    if (!module || standin::add_type(module.get(), &cast_result_type) < 0 ||
        standin::add_capsule(module.get(), KALVERO_CAPSULE_CAST_RESULT, cast_table) < 0) {
        return nullptr;
    }
    return module.release();
}
