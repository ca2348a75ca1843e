// The frame of the generated classes: the option classes, SlideText and SlidesViewOptions. Their
// instances are WrapperObjects; a generated source names each slot, property accessor and static
// method and makes it a call into this frame, on the class's own bound table.
//
// Invariant the unchecked parts rely on: an instance exists only when tp_new found its class
// ready, and readiness never changes, so every field of the class's table (and of its base
// class's, which the inherited properties use) is bound. Getters, setters and tp_init therefore
// call their delegate straight away: one converter and one indirect call, nothing looked up.
//
// A value or handle that .NET hands back with a Python error pending is released, never dropped
// and never used.
#pragma once

#include <Python.h>

#include <cstdint>

#include "api/argument_fit.hpp"
#include "api/generated_table.hpp"
#include "host/interop_contract.h"
#include "interop/casts.hpp"
#include "interop/clr_call.hpp"
#include "interop/converters.hpp"
#include "interop/sibling_contract.h"
#include "interop/sibling_services.hpp"
#include "interop/string_view.hpp"
#include "interop/wrapper_object.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

// ---- Property kinds ---------------------------------------------------------------------------
//
// Each kind says how a property's value crosses: the delegate shapes, how a getter's result
// (Native) becomes Python, taking it over, or is given up; and the setter's value (Input): where it
// starts, the converter that fills it from Python and how the delegate receives it.

template <class GetterType, class SetterType, class NativeType>
struct NativeProperty {
    using Getter = GetterType;
    using Setter = SetterType;
    using Native = NativeType;
    using Input = NativeType;
    static Native get(Getter getter, clr_handle self) { return getter(self); }
    static void discard(Native &) noexcept {}
    static Input initial() noexcept { return Input{}; }
    static void set(Setter setter, clr_handle self, Input &value) { setter(self, value); }
};

struct BoolProperty : NativeProperty<TmxCs_GetBool, TmxCs_SetBool, uint8_t> {
    static PyObject *to_python(uint8_t value, const char *) noexcept { return PyBool_FromLong(value != 0); }
    static int convert(PyObject *object, uint8_t *value) noexcept { return convert_to_bool(object, value); }
};

struct Int32Property : NativeProperty<TmxCs_GetInt32, TmxCs_SetInt32, int32_t> {
    static PyObject *to_python(int32_t value, const char *) noexcept { return PyLong_FromLong(value); }
    static int convert(PyObject *object, int32_t *value) noexcept { return convert_to_int32(object, value); }
};

struct ByteProperty : NativeProperty<TmxCs_GetUInt8, TmxCs_SetUInt8, uint8_t> {
    static PyObject *to_python(uint8_t value, const char *) noexcept { return PyLong_FromLong(value); }
    static int convert(PyObject *object, uint8_t *value) noexcept { return convert_to_byte(object, value); }
};

struct UInt32Property : NativeProperty<TmxCs_GetUInt32, TmxCs_SetUInt32, uint32_t> {
    static PyObject *to_python(uint32_t value, const char *) noexcept { return PyLong_FromUnsignedLong(value); }
    static int convert(PyObject *object, uint32_t *value) noexcept { return convert_to_uint32(object, value); }
};

// Crosses as a 4-byte single both ways; the float holds it exactly.
struct SingleProperty : NativeProperty<TmxCs_GetSingle, TmxCs_SetSingle, float> {
    static PyObject *to_python(float value, const char *) noexcept { return PyFloat_FromDouble(value); }
    static int convert(PyObject *object, float *value) noexcept { return convert_to_single(object, value); }
};

// The getter's object is a new reference made by .NET and returned unchanged; the setter lends a
// view into the str's own storage for the call.
struct StringProperty {
    using Getter = TmxCs_GetString;
    using Setter = TmxCs_SetString;
    using Native = py_object;
    using Input = StringView;
    static Native get(Getter getter, clr_handle self) { return getter(self); }
    static PyObject *to_python(py_object value, const char *method) noexcept
    {
        return value != nullptr ? value : raise_silent_failure(method);
    }
    static void discard(py_object &value) noexcept { Py_CLEAR(value); }
    static StringView initial() noexcept { return StringView{-1, 0, nullptr}; }
    static int convert(PyObject *object, StringView *view) noexcept { return convert_to_string_view(object, view); }
    static void set(Setter setter, clr_handle self, StringView &view) { setter(self, &view); }
};

// The 8-byte colour of kalvero.lumbra, through its capsule's converter and maker.
struct ColorProperty {
    using Getter = TmxCs_GetColor;
    using Setter = TmxCs_SetColor;
    using Native = ColorValue;
    using Input = ColorValue;
    static ColorValue get(Getter getter, clr_handle self)
    {
        ColorValue color = 0;
        getter(self, &color);
        return color;
    }
    static PyObject *to_python(ColorValue color, const char *) noexcept { return sibling_services.color_maker(&color); }
    static void discard(ColorValue &) noexcept {}
    static ColorValue initial() noexcept { return 0; }
    // Also refuses when the sibling's converter refused without an error.
    static int convert(PyObject *object, ColorValue *color) noexcept;
    static void set(Setter setter, clr_handle self, ColorValue &color) { setter(self, &color); }
};

// A member of the declared enumeration, through its member builder and its converter.
template <PyObject *(*FromInt)(int32_t) noexcept, int (*Convert)(PyObject *, void *) noexcept>
struct EnumerationProperty : NativeProperty<TmxCs_GetInt32, TmxCs_SetInt32, int32_t> {
    static PyObject *to_python(int32_t value, const char *) noexcept { return FromInt(value); }
    static int convert(PyObject *object, int32_t *value) noexcept { return Convert(object, value); }
};

// An object of the declared class, through its wrap (None for 0) and its converter (None allowed).
// The registry is not asked: a derived .NET object reads back as the declared class.
template <PyObject *(*Wrap)(clr_handle), int (*Convert)(PyObject *, void *)>
struct ClassProperty : NativeProperty<TmxCs_GetObject, TmxCs_SetObject, clr_handle> {
    static PyObject *to_python(clr_handle handle, const char *) { return Wrap(handle); }
    static void discard(clr_handle &handle) { release_handle(handle); }
    static int convert(PyObject *object, clr_handle *handle) { return Convert(object, handle); }
};

// TypeError: properties cannot be deleted. Always -1.
int refuse_property_deletion(PyObject *self, const char *attribute) noexcept;

// ---- Property accessors -----------------------------------------------------------------------

// `method` names the .NET getter in a failure that .NET did not report.
template <class Kind>
PyObject *get_property(typename Kind::Getter getter, PyObject *self, const char *method)
{
    typename Kind::Native value = Kind::get(getter, handle_of(self));
    if (clr_error_pending()) {
        Kind::discard(value);
        return nullptr;
    }
    return Kind::to_python(value, method);
}

// `attribute` names the property in the refusal of a deletion.
template <class Kind>
int set_property(typename Kind::Setter setter, PyObject *self, PyObject *value, const char *attribute)
{
    if (value == nullptr)
        return refuse_property_deletion(self, attribute);
    typename Kind::Input input = Kind::initial();
    if (!Kind::convert(value, &input))
        return -1;
    Kind::set(setter, handle_of(self), input);
    return clr_error_pending() ? -1 : 0;
}

// ---- Slots and static methods -----------------------------------------------------------------

// tp_init of a class with a .NET constructor: no arguments at all. The object keeps its handle
// until the new constructor succeeded; then the old one is released.
int construct_instance(PyObject *self, PyObject *args, PyObject *kwargs, TmxCs_Constructor constructor);

// The bodies of the cast methods, after the readiness check. Out handles start at 0 and are
// released on every path that does not wrap them as `type`.
PyObject *class_cast_to(TmxCs_btp_CastTo cast_to, PyTypeObject *type, PyObject *object);
PyObject *class_cast_as(TmxCs_btp_CastAs cast_as, PyTypeObject *type, PyObject *object);
PyObject *class_is_assignable(TmxCs_btp_IsAssignable is_assignable, PyObject *object);

// A class's converter given the wrapper of another .NET class: accepted when .NET says it is
// assignable. `class_name` is the class's bare name, for the refusal's text.
int convert_assignable(TmxCs_btp_IsAssignable is_assignable, PyObject *object, clr_handle other,
                       clr_handle *handle, const char *class_name);
// TypeError "can't build <class_name> value from '<type>'"; 0.
int refuse_class_conversion(PyObject *object, const char *class_name) noexcept;

// `_is_assignable` of the converter classes: False, whatever the argument.
PyObject *converter_is_assignable(PyObject *unused, PyObject *object) noexcept;

using ReadinessOf = const GeneratedReadiness &(*)() noexcept;

// The readiness-checked members of one generated class: its table, readiness and type object.
template <class Table, Table &table, ReadinessOf Readiness, PyTypeObject &Type>
struct ClassFrame {
    static bool not_ready() noexcept { return raise_if_not_ready(Readiness()); }

    // The allocation clears the object: the handle starts at 0. The arguments are tp_init's.
    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept
    {
        return not_ready() ? nullptr : PyType_GenericAlloc(type, 0);
    }
    static PyObject *type_of() { return not_ready() ? nullptr : type_of_with(table.btp_TypeOf); }
    static PyObject *cast_to(PyObject *object)
    {
        return not_ready() ? nullptr : class_cast_to(table.btp_CastTo, &Type, object);
    }
    static PyObject *cast_as(PyObject *object)
    {
        return not_ready() ? nullptr : class_cast_as(table.btp_CastAs, &Type, object);
    }
    static PyObject *is_assignable(PyObject *object)
    {
        return not_ready() ? nullptr : class_is_assignable(table.btp_IsAssignable, object);
    }
    static PyObject *reinterpret_obj(PyObject *object)
    {
        return not_ready() ? nullptr : reinterpret_with(table.btp_ReInterpretObj, &Type, object);
    }

    // The "O&" converter: None, an instance of the class or of a class derived from it (readiness
    // not consulted), or another .NET wrapper that the class's .NET side accepts.
    static int convert(PyObject *object, void *handle, const char *class_name)
    {
        auto *out = static_cast<clr_handle *>(handle);
        if (object == Py_None) {
            *out = 0;
            return 1;
        }
        if (PyObject_TypeCheck(object, &Type)) {
            *out = handle_of(object);
            return 1;
        }
        clr_handle other = 0;
        if (!convert_to_object_handle(object, &other))
            return refuse_class_conversion(object, class_name);
        if (not_ready())
            return 0;
        return convert_assignable(table.btp_IsAssignable, object, other, out, class_name);
    }

    // What convert would answer, without raising or asking .NET: another class's wrapper is for
    // .NET to judge, unless this class is not ready, which refuses it before .NET is asked.
    static Fit fits(PyObject *object) noexcept
    {
        if (object == Py_None || PyObject_TypeCheck(object, &Type))
            return Fit::accepted;
        clr_handle other = 0;
        if (!convert_to_object_handle(object, &other))
            return Fit::refused;
        return Readiness().failed ? Fit::refused : Fit::unknown;
    }

    // Takes over the handle: None for 0, else a new object through tp_new (readiness included), the
    // handle released when that fails.
    static PyObject *wrap(clr_handle handle) { return wrap_handle_as_type(handle, &Type); }
};

// The readiness-checked members of a converter class, whose table ends in btp_TypeOf.
template <class Table, Table &table, ReadinessOf Readiness>
struct ConverterClassFrame {
    static bool not_ready() noexcept { return raise_if_not_ready(Readiness()); }

    static PyObject *tp_new(PyTypeObject *type, PyObject *, PyObject *) noexcept
    {
        return not_ready() ? nullptr : PyType_GenericAlloc(type, 0);
    }
    static PyObject *type_of() { return not_ready() ? nullptr : type_of_with(table.btp_TypeOf); }
};

}  // namespace kalvero
