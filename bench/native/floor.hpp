// `_bench_floor`: the least that any binding of the module's hot paths can cost, written on the
// raw C API. Each entry converts its values, calls the stand-in's delegate (the very pointer that
// the module calls) and checks for a pending error; nothing else.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"

namespace bench {

// Every floor object: the object header and the .NET handle it owns.
struct FloorObject {
    PyObject_HEAD
    clr_handle handle;
};

inline clr_handle handle_of(PyObject *object) noexcept
{
    return reinterpret_cast<FloorObject *>(object)->handle;
}

extern PyTypeObject floor_object_type;           // hash and equality through ObjectHost
extern PyTypeObject floor_pdf_options_type;      // PdfConverterOptions
extern PyTypeObject floor_image_options_type;    // ImageConverterOptions
extern PyTypeObject floor_slides_view_type;      // SlidesViewOptions: made from returned handles only
extern PyTypeObject floor_handout_view_type;     // HandoutViewOptions, derived from the above
extern PyTypeObject floor_html_options_type;      // the other options classes, without properties
extern PyTypeObject floor_svg_options_type;
extern PyTypeObject floor_tiff_options_type;
extern PyTypeObject floor_list_type;             // a .NET List`1, through KaApiCntCollection and KaApiCntList
extern PyMethodDef floor_list_function;          // wrap_list(handle)

// A new object of `type` owning `handle`; None for 0. A handle that cannot be wrapped is released.
PyObject *floor_wrap(PyTypeObject *type, clr_handle handle) noexcept;
// Releases the handle, then the object.
void floor_dealloc(PyObject *self) noexcept;

// "O&" converters.
int floor_string_view(PyObject *object, void *view) noexcept;  // str or None
int floor_stream(PyObject *object, void *stream) noexcept;     // None or a Python file object

// The enumerations of `compliance_level`, of a conversion's format and of a text extraction's
// mode: each type and its members by value, kept for the process.
bool floor_set_compliance_levels(PyObject *enumeration) noexcept;
bool floor_set_converter_enumerations(PyObject *convert_format, PyObject *extraction_mode) noexcept;

// Floors of every converter overload, process_<class>_<n> (METH_VARARGS | METH_KEYWORDS: one
// argument parse of that overload, then its delegate), each with its callee loop
// callee_<class>_<n>(count, *arguments) (the delegate alone, in ns a call).
extern PyMethodDef floor_process_functions[];

// Floors of the value services: read_values(list) fills each item's record with the raw C API;
// walk_list(list) and walk_tuple(tuple) touch every item; merge_names(names, output) calls the
// merger's delegate with the list.
PyObject *floor_read_values(PyObject *, PyObject *list) noexcept;
PyObject *floor_walk_list(PyObject *, PyObject *list) noexcept;
PyObject *floor_walk_tuple(PyObject *, PyObject *tuple) noexcept;
PyObject *floor_merge_names(PyObject *, PyObject *args) noexcept;

// callee_ns(name, count, argument): the delegate alone, called `count` times from C, in ns a call.
PyObject *floor_callee_ns(PyObject *, PyObject *args) noexcept;

}  // namespace bench
