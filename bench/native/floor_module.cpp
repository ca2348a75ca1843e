// The module `_bench_floor`. Import it after `import kalvero`, then call setup().
#include <string>

#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

namespace {

// setup(compliance_level, text_extraction_mode, convert_format), the module's enumerations: binds
// the delegates.
PyObject *setup(PyObject *, PyObject *args) noexcept
{
    PyObject *compliance, *extraction, *convert_format;
    if (!PyArg_ParseTuple(args, "OOO", &compliance, &extraction, &convert_format))
        return nullptr;
    std::string error;
    if (!bind_delegates(error)) {
        PyErr_SetString(PyExc_RuntimeError, error.c_str());
        return nullptr;
    }
    if (!floor_set_compliance_levels(compliance) || !floor_set_converter_enumerations(convert_format, extraction))
        return nullptr;
    Py_RETURN_NONE;
}

// wrap(handle): a floor object owning the handle.
PyObject *wrap(PyObject *, PyObject *handle) noexcept
{
    const unsigned long long value = PyLong_AsUnsignedLongLong(handle);
    if (PyErr_Occurred() != nullptr)
        return nullptr;
    return floor_wrap(&floor_object_type, static_cast<clr_handle>(value));
}

// adopt(type, handle): an object of one of the module's wrapper types owning the handle, made as
// the module makes them (handle right after the object header), for the module's side of a row.
PyObject *adopt(PyObject *, PyObject *args) noexcept
{
    PyTypeObject *type;
    unsigned long long handle;
    if (!PyArg_ParseTuple(args, "O!K", &PyType_Type, &type, &handle))
        return nullptr;
    if (type->tp_basicsize < static_cast<Py_ssize_t>(sizeof(FloorObject)))
        return PyErr_Format(PyExc_TypeError, "%s has no room for a handle", type->tp_name);
    return floor_wrap(type, static_cast<clr_handle>(handle));
}

PyMethodDef functions[] = {
    {"setup", setup, METH_VARARGS, nullptr},
    {"wrap", wrap, METH_O, nullptr},
    {"adopt", adopt, METH_VARARGS, nullptr},
    {"callee_ns", floor_callee_ns, METH_VARARGS, nullptr},
    {"read_values", floor_read_values, METH_O, nullptr},
    {"walk_list", floor_walk_list, METH_O, nullptr},
    {"walk_tuple", floor_walk_tuple, METH_O, nullptr},
    {"merge_names", floor_merge_names, METH_VARARGS, nullptr},
    {nullptr},
};

PyModuleDef module = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_bench_floor",
    .m_size = -1,
    .m_methods = functions,
};

struct NamedType {
    const char *name;
    PyTypeObject *type;
};

const NamedType types[] = {
    {"Object", &floor_object_type},
    {"PdfConverterOptions", &floor_pdf_options_type},
    {"ImageConverterOptions", &floor_image_options_type},
    {"SlidesViewOptions", &floor_slides_view_type},
    {"HandoutViewOptions", &floor_handout_view_type},
    {"HtmlConverterOptions", &floor_html_options_type},
    {"SvgConverterOptions", &floor_svg_options_type},
    {"TiffConverterOptions", &floor_tiff_options_type},
    {"List", &floor_list_type},
};

}  // namespace

}  // namespace bench

extern "C" __attribute__((visibility("default"))) PyObject *PyInit__bench_floor()
{
    PyObject *module = PyModule_Create(&bench::module);
    if (module == nullptr)
        return nullptr;
    PyObject *wrap_list = PyCFunction_New(&bench::floor_list_function, nullptr);
    if (PyModule_AddFunctions(module, bench::floor_process_functions) < 0 || wrap_list == nullptr ||
        PyModule_AddObject(module, "wrap_list", wrap_list) < 0) {
        Py_XDECREF(wrap_list);
        Py_DECREF(module);
        return nullptr;
    }
    for (const bench::NamedType &entry : bench::types) {
        if (PyType_Ready(entry.type) < 0) {
            Py_DECREF(module);
            return nullptr;
        }
        Py_INCREF(entry.type);  // the module's reference, which adding it takes over
        if (PyModule_AddObject(module, entry.name, reinterpret_cast<PyObject *>(entry.type)) < 0) {
            Py_DECREF(entry.type);
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}
