// Floor option objects: a handle from the .NET constructor, and one getter and setter per value
// kind, each one conversion and one delegate call.
#include <climits>
#include <cstdint>

#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

namespace {

// Lets Python read and write the values of .NET option objects through their handles. The accessor
// templates take a member of `Delegates` as their parameter, so a property is just a table entry
// naming its two delegates. A setter refuses deletion, converts the value, calls the delegate and
// lets `done` turn a pending error into -1; a getter checks for that error before it builds its
// result. `options_new` creates the .NET object, and `floor_dealloc` releases it. The compliance
// property also needs `floor_set_compliance_levels` to have run, which fills the type and the
// member table here.
PyTypeObject *compliance_type = nullptr;
PyObject *compliance_members[64] = {};  // by value; values beyond are built by calling the type

// Returns a new reference on both paths, as a getter must. With a standard enumeration, a value
// that has no member makes the call below raise ValueError, and null goes back to Python.
PyObject *compliance_member(int32_t value) noexcept
{
    if (value >= 0 && value < 64 && compliance_members[value] != nullptr) {
        Py_INCREF(compliance_members[value]);
        return compliance_members[value];
    }
    return PyObject_CallFunction(reinterpret_cast<PyObject *>(compliance_type), "i", value);
}

// Python calls a setter with a null value for `del object.name`, so each setter asks this before
// it touches the value.
bool refuse_deletion(PyObject *value) noexcept
{
    if (value != nullptr)
        return false;
    PyErr_SetString(PyExc_TypeError, "cannot delete a property");
    return true;
}

// The setters' result: 0 for success, -1 when the delegate left an error pending.
int done() noexcept
{
    return PyErr_Occurred() != nullptr ? -1 : 0;
}

// Each kind: get<field>(self) and set<field>(self, value), as getset entries.

template <TmxCs_GetBool Delegates::*Get>
PyObject *get_bool(PyObject *self, void *) noexcept
{
    const uint8_t value = (delegates.*Get)(handle_of(self));
    return PyErr_Occurred() != nullptr ? nullptr : PyBool_FromLong(value != 0);
}

template <TmxCs_SetBool Delegates::*Set>
int set_bool(PyObject *self, PyObject *value, void *) noexcept
{
    if (refuse_deletion(value))
        return -1;
    // Only True and False pass; 0, 1 and other truthy objects are refused.
    if (!PyBool_Check(value)) {
        PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(value)->tp_name);
        return -1;
    }
    (delegates.*Set)(handle_of(self), value == Py_True ? 1 : 0);
    return done();
}

template <TmxCs_GetInt32 Delegates::*Get>
PyObject *get_int32(PyObject *self, void *) noexcept
{
    const int32_t value = (delegates.*Get)(handle_of(self));
    return PyErr_Occurred() != nullptr ? nullptr : PyLong_FromLong(value);
}

// An exact int in [minimum, maximum].
bool read_integer(PyObject *value, long minimum, long maximum, long *result) noexcept
{
    // An exact check also refuses bool and enumeration members, which are subclasses of int.
    if (!PyLong_CheckExact(value)) {
        PyErr_Format(PyExc_TypeError, "integer argument expected, got '%s'", Py_TYPE(value)->tp_name);
        return false;
    }
    *result = PyLong_AsLong(value);
    // -1 is both a legal value and the error mark of PyLong_AsLong, so only a pending error makes
    // it a failure.
    if (*result == -1 && PyErr_Occurred() != nullptr)
        return false;
    // For `jpeg_quality` the bounds are 0 and 255: 255 passes, 256 raises OverflowError. The check
    // comes before the callers' narrowing casts, which would otherwise turn 256 into 0.
    if (*result < minimum || *result > maximum) {
        PyErr_SetString(PyExc_OverflowError, "value out of range");
        return false;
    }
    return true;
}

template <TmxCs_SetInt32 Delegates::*Set>
int set_int32(PyObject *self, PyObject *value, void *) noexcept
{
    long number;
    if (refuse_deletion(value) || !read_integer(value, INT32_MIN, INT32_MAX, &number))
        return -1;
    (delegates.*Set)(handle_of(self), static_cast<int32_t>(number));
    return done();
}

template <TmxCs_GetUInt8 Delegates::*Get>
PyObject *get_uint8(PyObject *self, void *) noexcept
{
    const uint8_t value = (delegates.*Get)(handle_of(self));
    return PyErr_Occurred() != nullptr ? nullptr : PyLong_FromLong(value);
}

template <TmxCs_SetUInt8 Delegates::*Set>
int set_uint8(PyObject *self, PyObject *value, void *) noexcept
{
    long number;
    if (refuse_deletion(value) || !read_integer(value, 0, UINT8_MAX, &number))
        return -1;
    (delegates.*Set)(handle_of(self), static_cast<uint8_t>(number));
    return done();
}

template <TmxCs_GetSingle Delegates::*Get>
PyObject *get_single(PyObject *self, void *) noexcept
{
    const float value = (delegates.*Get)(handle_of(self));
    return PyErr_Occurred() != nullptr ? nullptr : PyFloat_FromDouble(value);
}

template <TmxCs_SetSingle Delegates::*Set>
int set_single(PyObject *self, PyObject *value, void *) noexcept
{
    if (refuse_deletion(value))
        return -1;
    // Accepts ints and objects with `__float__` as well as floats. The value is then narrowed to
    // single precision, so 0.1 reads back as about 0.10000000149 if it is stored unchanged.
    const double number = PyFloat_AsDouble(value);
    if (number == -1.0 && PyErr_Occurred() != nullptr)
        return -1;
    (delegates.*Set)(handle_of(self), static_cast<float>(number));
    return done();
}

template <TmxCs_GetString Delegates::*Get>
PyObject *get_string(PyObject *self, void *) noexcept
{
    // The delegate hands back a finished Python object whose reference passes to the caller, or is
    // dropped here when an error is pending.
    PyObject *text = (delegates.*Get)(handle_of(self));
    if (PyErr_Occurred() != nullptr) {
        Py_XDECREF(text);
        return nullptr;
    }
    return text;
}

template <TmxCs_SetString Delegates::*Set>
int set_string(PyObject *self, PyObject *value, void *) noexcept
{
    // Set up as None. The view borrows the characters of `value`, which the caller of the setter
    // keeps alive during the delegate call.
    StringView view = {-1, 0, nullptr};
    if (refuse_deletion(value) || !floor_string_view(value, &view))
        return -1;
    (delegates.*Set)(handle_of(self), &view);
    return done();
}

template <TmxCs_GetInt32 Delegates::*Get>
PyObject *get_compliance(PyObject *self, void *) noexcept
{
    const int32_t value = (delegates.*Get)(handle_of(self));
    return PyErr_Occurred() != nullptr ? nullptr : compliance_member(value);
}

template <TmxCs_SetInt32 Delegates::*Set>
int set_compliance(PyObject *self, PyObject *value, void *) noexcept
{
    if (refuse_deletion(value))
        return -1;
    // Exact type only, so a bare int is refused even if it equals a member's value.
    if (Py_TYPE(value) != compliance_type) {
        PyErr_Format(PyExc_TypeError, "can't build PdfComplianceLevel from '%s'", Py_TYPE(value)->tp_name);
        return -1;
    }
    (delegates.*Set)(handle_of(self), static_cast<int32_t>(PyLong_AsLong(value)));
    return done();
}

template <TmxCs_GetObject Delegates::*Get>
PyObject *get_slides_view(PyObject *self, void *) noexcept
{
    const clr_handle handle = (delegates.*Get)(handle_of(self));
    // A handle that arrives together with an error has no owner yet, so it is released before the
    // error goes on.
    if (PyErr_Occurred() != nullptr) {
        if (handle != 0)
            delegates.free_instance(handle);
        return nullptr;
    }
    // A new wrapper is made at each read, so two reads give distinct Python objects. Its type is
    // fixed here: options assigned as HandoutViewOptions also read back as SlidesViewOptions.
    // Handle 0 reads as None.
    return floor_wrap(&floor_slides_view_type, handle);
}

template <TmxCs_SetObject Delegates::*Set>
int set_slides_view(PyObject *self, PyObject *value, void *) noexcept
{
    if (refuse_deletion(value))
        return -1;
    clr_handle handle = 0;
    if (value != Py_None) {
        if (!PyObject_TypeCheck(value, &floor_slides_view_type)) {
            PyErr_Format(PyExc_TypeError, "can't build SlidesViewOptions value from '%s'", Py_TYPE(value)->tp_name);
            return -1;
        }
        // Only lent to the delegate: `value` still owns its handle and frees it in its own
        // dealloc. None is sent as 0.
        handle = handle_of(value);
    }
    (delegates.*Set)(handle_of(self), handle);
    return done();
}

template <TmxCs_Constructor Delegates::*New>
PyObject *options_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) noexcept
{
    // `kwargs` is null when the call has no keywords, so it is tested before its size is read.
    if (PyTuple_GET_SIZE(args) != 0 || (kwargs != nullptr && PyDict_GET_SIZE(kwargs) != 0)) {
        PyErr_SetString(PyExc_TypeError, "takes no arguments");
        return nullptr;
    }
    // tp_alloc zeroes the object, so its handle is 0 until the constructor's result is stored.
    PyObject *object = type->tp_alloc(type, 0);
    if (object == nullptr)
        return nullptr;
    reinterpret_cast<FloorObject *>(object)->handle = (delegates.*New)();
    if (PyErr_Occurred() != nullptr) {
        // Dropping the last reference runs `floor_dealloc`, which releases the handle if the
        // constructor gave one and skips 0.
        Py_DECREF(object);
        return nullptr;
    }
    return object;
}

using D = Delegates;

PyGetSetDef pdf_options_properties[] = {
    {"show_hidden_slides", get_bool<&D::get_show_hidden_slides>, set_bool<&D::set_show_hidden_slides>},
    {"jpeg_quality", get_uint8<&D::get_jpeg_quality>, set_uint8<&D::set_jpeg_quality>},
    {"sufficient_resolution", get_single<&D::get_sufficient_resolution>, set_single<&D::set_sufficient_resolution>},
    {"password", get_string<&D::get_password>, set_string<&D::set_password>},
    {"compliance_level", get_compliance<&D::get_compliance_level>, set_compliance<&D::set_compliance_level>},
    {"slides_view_options", get_slides_view<&D::get_slides_view_options>,
     set_slides_view<&D::set_slides_view_options>},
    {nullptr},
};

PyGetSetDef image_options_properties[] = {
    {"image_width", get_int32<&D::get_image_width>, set_int32<&D::set_image_width>},
    {nullptr},
};

}  // namespace

// Fills the table that `compliance_member` answers from, so reading a common level costs an index
// and a new reference instead of a call of the enumeration.
bool floor_set_compliance_levels(PyObject *enumeration) noexcept
{
    if (!PyType_Check(enumeration)) {
        PyErr_SetString(PyExc_TypeError, "an enumeration type expected");
        return false;
    }
    // Iterating over an enumeration class yields its members.
    PyObject *members = PyObject_GetIter(enumeration);
    if (members == nullptr)
        return false;
    Py_INCREF(enumeration);
    compliance_type = reinterpret_cast<PyTypeObject *>(enumeration);
    while (PyObject *member = PyIter_Next(members)) {
        const long value = PyLong_AsLong(member);
        // PyIter_Next gives a new reference, which either moves into the table or is dropped. The
        // first member seen for a value keeps its slot; a value of 64, say, is left to the slow
        // path of `compliance_member`.
        if (value >= 0 && value < 64 && compliance_members[value] == nullptr)
            compliance_members[value] = member;  // kept for the process
        else
            Py_DECREF(member);
    }
    Py_DECREF(members);
    // PyIter_Next returns null both at the end and on an error; only the pending error tells them
    // apart.
    return PyErr_Occurred() == nullptr;
}

// Without Py_TPFLAGS_BASETYPE, Python code can't subclass this type. The same holds for the other
// option types.
PyTypeObject floor_pdf_options_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.PdfConverterOptions",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = floor_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_getset = pdf_options_properties,
    .tp_new = options_new<&D::new_pdf_options>,
};

PyTypeObject floor_image_options_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.ImageConverterOptions",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = floor_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_getset = image_options_properties,
    .tp_new = options_new<&D::new_image_options>,
};

// There is no tp_new, and a static type directly under object doesn't inherit one, so Python can't
// create instances; they come from `floor_wrap`.
PyTypeObject floor_slides_view_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.SlidesViewOptions",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = floor_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
};

// Deriving from the slides view type is what lets `set_slides_view` accept these objects, as its
// check admits subtypes.
PyTypeObject floor_handout_view_type = {
    .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)
    .tp_name = "_bench_floor.HandoutViewOptions",
    .tp_basicsize = sizeof(FloorObject),
    .tp_dealloc = floor_dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_base = &floor_slides_view_type,
    .tp_new = options_new<&D::new_handout_view_options>,
};

// The options that only the converters take: made and freed, no properties.
#define KALVERO_FLOOR_OPTIONS(variable, name, constructor)  \
    PyTypeObject variable = {                              \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)       \
        .tp_name = "_bench_floor." name,                   \
        .tp_basicsize = sizeof(FloorObject),               \
        .tp_dealloc = floor_dealloc,                       \
        .tp_flags = Py_TPFLAGS_DEFAULT,                    \
        .tp_new = options_new<&D::constructor>,            \
    }

// The three differ in name and constructor only, but each needs its own type object:
// `options_handle` compares against that address, so HTML options are refused where SVG options
// are expected.
KALVERO_FLOOR_OPTIONS(floor_html_options_type, "HtmlConverterOptions", new_html_options);
KALVERO_FLOOR_OPTIONS(floor_svg_options_type, "SvgConverterOptions", new_svg_options);
KALVERO_FLOOR_OPTIONS(floor_tiff_options_type, "TiffConverterOptions", new_tiff_options);

#undef KALVERO_FLOOR_OPTIONS

}  // namespace bench
