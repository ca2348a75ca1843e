// The delegates alone: each called from a C loop with its native arguments ready, so the tables can
// tell the stand-in's own cost apart from the binding's.
#include <chrono>
#include <cstring>

#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

namespace {

// The arguments a callee loop may take, read from the Python argument of callee_ns.
struct Natives {
    clr_handle first = 0;   // item 0: a floor object
    clr_handle second = 0;  // item 1, when a floor object
    StringView view = {-1, 0, nullptr};     // the first str among the items
    StringView second_view = {-1, 0, nullptr};
    StreamArg stream = {STREAM_ARG_HANDLE, 0};
};

bool read_natives(PyObject *items, Natives &natives) noexcept
{
    if (!PyTuple_Check(items)) {
        PyErr_SetString(PyExc_TypeError, "callee_ns() takes its arguments as a tuple");
        return false;
    }
    int views = 0, handles = 0;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(items); ++i) {
        PyObject *item = PyTuple_GET_ITEM(items, i);
        if (PyObject_TypeCheck(item, &floor_object_type) || PyObject_TypeCheck(item, &floor_pdf_options_type) ||
            PyObject_TypeCheck(item, &floor_image_options_type) || PyObject_TypeCheck(item, &floor_slides_view_type)) {
            (handles++ == 0 ? natives.first : natives.second) = handle_of(item);
        } else if (PyUnicode_Check(item)) {
            if (!floor_string_view(item, views++ == 0 ? &natives.view : &natives.second_view))
                return false;
        } else if (!floor_stream(item, &natives.stream)) {
            return false;
        }
    }
    return true;
}

template <class Call>
double ns_per_call(long count, Call call) noexcept
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        call();
        if (PyErr_Occurred() != nullptr)
            PyErr_Clear();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(count);
}

// The callee loop of `name`; a negative result when there is no such loop.
double time_callee(const char *name, long count, const Natives &n) noexcept
{
    const Delegates &d = delegates;
    auto is = [name](const char *candidate) { return std::strcmp(name, candidate) == 0; };
    if (is("hash"))
        return ns_per_call(count, [&] { (void)d.get_hash(n.first); });
    if (is("equal")) {
        const HandleArg other = {HANDLE_KIND_OBJECT, n.second};
        return ns_per_call(count, [&] { (void)d.is_equal(n.first, &other); });
    }
    if (is("new_free"))
        return ns_per_call(count, [&] { d.free_instance(d.new_pdf_options()); });
    if (is("set_bool"))
        return ns_per_call(count, [&] { d.set_show_hidden_slides(n.first, 1); });
    if (is("get_bool"))
        return ns_per_call(count, [&] { (void)d.get_show_hidden_slides(n.first); });
    if (is("set_int32"))
        return ns_per_call(count, [&] { d.set_image_width(n.first, 640); });
    if (is("get_int32"))
        return ns_per_call(count, [&] { (void)d.get_image_width(n.first); });
    if (is("set_uint8"))
        return ns_per_call(count, [&] { d.set_jpeg_quality(n.first, 50); });
    if (is("get_uint8"))
        return ns_per_call(count, [&] { (void)d.get_jpeg_quality(n.first); });
    if (is("set_float32"))
        return ns_per_call(count, [&] { d.set_sufficient_resolution(n.first, 150.0f); });
    if (is("get_float32"))
        return ns_per_call(count, [&] { (void)d.get_sufficient_resolution(n.first); });
    if (is("set_string"))
        return ns_per_call(count, [&] { d.set_password(n.first, &n.view); });
    if (is("get_string"))
        return ns_per_call(count, [&] { Py_XDECREF(d.get_password(n.first)); });
    if (is("set_enum"))
        return ns_per_call(count, [&] { d.set_compliance_level(n.first, 3); });
    if (is("get_enum"))
        return ns_per_call(count, [&] { (void)d.get_compliance_level(n.first); });
    if (is("set_class"))
        return ns_per_call(count, [&] { d.set_slides_view_options(n.first, n.second); });
    if (is("get_class"))
        return ns_per_call(count, [&] {
            const clr_handle handle = d.get_slides_view_options(n.first);
            if (handle != 0)
                d.free_instance(handle);
        });
    return -1.0;
}

}  // namespace

PyObject *floor_callee_ns(PyObject *, PyObject *args) noexcept
{
    const char *name;
    long count;
    PyObject *items;
    if (!PyArg_ParseTuple(args, "slO!", &name, &count, &PyTuple_Type, &items))
        return nullptr;
    Natives natives;
    if (count <= 0 || !read_natives(items, natives))
        return count <= 0 ? PyErr_Format(PyExc_ValueError, "count must be positive") : nullptr;
    const double ns = time_callee(name, count, natives);
    if (ns < 0)
        return PyErr_Format(PyExc_ValueError, "no callee loop named '%s'", name);
    return PyFloat_FromDouble(ns);
}

}  // namespace bench
