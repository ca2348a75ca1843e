/* kalvero.lumbra: the Color type and its capsule _C_APITV1_Color (converter, maker). */
#include "standin/siblings/sibling_module.h"

#include <cinttypes>
#include <cstdio>

namespace {

/* A colour as 0xAARRGGBB; immutable, compared and hashed by value. */
struct ColorObject {
    PyObject_HEAD
    uint32_t argb;
};

/* ColorValue: low 32 bits the argb, high 32 bits 1 when the colour is set. A zeroed value is the
 * empty colour, which has no Color object. */
constexpr ColorValue color_value_set = ColorValue{1} << 32;

extern PyTypeObject color_type;

uint32_t argb_of(PyObject *self) noexcept
{
    return reinterpret_cast<ColorObject *>(self)->argb;
}

PyObject *new_color(uint32_t argb) noexcept
{
    ColorObject *color = PyObject_New(ColorObject, &color_type);
    if (color != nullptr) {
        color->argb = argb;
    }
    return reinterpret_cast<PyObject *>(color);
}

PyObject *color_new(PyTypeObject *, PyObject *args, PyObject *kwargs) noexcept
{
    static const char *keywords[] = {"argb", nullptr};
    PyObject *argb_object = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O:Color", const_cast<char **>(keywords),
                                     &argb_object)) {
        return nullptr;
    }
    standin::PyRef index = standin::PyRef::steal(PyNumber_Index(argb_object));
    if (!index) {
        return nullptr;
    }
    unsigned long long argb = PyLong_AsUnsignedLongLong(index.get());
    if (argb == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        return nullptr;
    }
    if (argb > UINT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "argb does not fit in 32 bits");
        return nullptr;
    }
    return new_color(static_cast<uint32_t>(argb));
}

PyObject *color_repr(PyObject *self) noexcept
{
    char text[24];
    std::snprintf(text, sizeof text, "Color(0x%08" PRIX32 ")", argb_of(self));
    return PyUnicode_FromString(text);
}

Py_hash_t color_hash(PyObject *self) noexcept
{
    Py_hash_t hash = static_cast<Py_hash_t>(argb_of(self));
    return hash == -1 ? -2 : hash;
}

PyObject *color_richcompare(PyObject *self, PyObject *other, int op) noexcept
{
    if (!PyObject_TypeCheck(other, &color_type) || (op != Py_EQ && op != Py_NE)) {
        Py_RETURN_NOTIMPLEMENTED;
    }
    bool equal = argb_of(self) == argb_of(other);
    return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject *color_get_argb(PyObject *self, void *) noexcept
{
    return PyLong_FromUnsignedLong(argb_of(self));
}

PyGetSetDef color_getset[] = {
    {const_cast<char *>("argb"), color_get_argb, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject color_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "kalvero.lumbra.Color",
    .tp_basicsize = sizeof(ColorObject),
    .tp_repr = color_repr,
    .tp_hash = color_hash,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "Color(argb): a colour as the 32-bit value 0xAARRGGBB.",
    .tp_richcompare = color_richcompare,
    .tp_getset = color_getset,
    .tp_new = color_new,
};

/* None is the empty colour, as the maker gives it, so that a colour read can be set back. */
int convert_to_color(PyObject *object, ColorValue *color) noexcept
{
    if (object == Py_None) {
        *color = 0;
        return 1;
    }
    if (!PyObject_TypeCheck(object, &color_type)) {
        PyErr_Format(PyExc_TypeError, "can't build Color from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    *color = color_value_set | argb_of(object);
    return 1;
}

/* The empty colour (state word 0) becomes None; any state word but 0 and 1 is refused. */
PyObject *make_color(const ColorValue *color) noexcept
{
    uint32_t state = static_cast<uint32_t>(*color >> 32);
    if (state == 0) {
        Py_RETURN_NONE;
    }
    if (state != 1) {
        PyErr_Format(PyExc_ValueError, "colour value state %u is neither 0 (empty) nor 1 (set)",
                     static_cast<unsigned>(state));
        return nullptr;
    }
    return new_color(static_cast<uint32_t>(*color));
}

void *const color_table[] = {
    standin::capsule_entry<ColorConverter>(convert_to_color),
    standin::capsule_entry<ColorMaker>(make_color),
};

PyModuleDef lumbra_module = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "kalvero.lumbra",
    .m_doc = "Stand-in of kalvero.lumbra: the Color type and its converter and maker.",
    .m_size = -1,
};

} // namespace

KALVERO_MODULE_INIT PyInit_lumbra() noexcept
{
    standin::PyRef module = standin::PyRef::steal(standin::create_sibling_module(&lumbra_module));
    if (!module || standin::add_type(module.get(), &color_type) < 0 ||
        standin::add_capsule(module.get(), KALVERO_CAPSULE_COLOR, color_table) < 0) {
        return nullptr;
    }
    return module.release();
}
