#include "interop/slices.hpp"

namespace kalvero {

namespace {

using Defaults = SliceDefaults<Py_ssize_t>;

// None keeps the default; values beyond the size type clamp to its nearest bound.
bool slice_index(PyObject *object, Py_ssize_t *value)
{
    if (object == Py_None)
        return true;
    if (!PyIndex_Check(object)) {
        PyErr_SetString(PyExc_TypeError, "slice indices must be integers or None or have an __index__ method");
        return false;
    }
    const Py_ssize_t converted = PyNumber_AsSsize_t(object, nullptr);
    if (converted == -1 && PyErr_Occurred() != nullptr)
        return false;
    *value = converted;
    return true;
}

}  // namespace

int own_slice_unpack(PyObject *slice, Py_ssize_t *start, Py_ssize_t *stop, Py_ssize_t *step)
{
    auto *object = reinterpret_cast<PySliceObject *>(slice);
    *step = Defaults::step;
    if (!slice_index(object->step, step))
        return -1;
    if (*step == 0) {
        PyErr_SetString(PyExc_ValueError, "slice step cannot be zero");
        return -1;
    }
    if (*step < Defaults::lowest_step)
        *step = Defaults::lowest_step;
    *start = Defaults::start(*step);
    if (!slice_index(object->start, start))
        return -1;
    *stop = Defaults::stop(*step);
    return slice_index(object->stop, stop) ? 0 : -1;
}

Py_ssize_t own_slice_adjust_indices(Py_ssize_t length, Py_ssize_t *start, Py_ssize_t *stop, Py_ssize_t step) noexcept
{
    SliceBounds<Py_ssize_t> bounds{*start, *stop, step};
    const Py_ssize_t count = adjust_slice_indices(length, bounds);
    *start = bounds.start;
    *stop = bounds.stop;
    return count;
}

bool unpack_slice(PyObject *slice, SliceBounds<Py_ssize_t> *bounds)
{
    Py_ssize_t &step = bounds->step;
#if KALVERO_OWN_SLICE_ROUTINES
    if (own_slice_unpack(slice, &bounds->start, &bounds->stop, &step) < 0)
        return false;
#else
    if (PySlice_Unpack(slice, &bounds->start, &bounds->stop, &step) < 0)
        return false;
#endif
    if (step > INT32_MAX)
        step = INT32_MAX;
    else if (step < -INT32_MAX)
        step = -INT32_MAX;
    return true;
}

SliceRange adjust_slice(SliceBounds<Py_ssize_t> bounds, int32_t length) noexcept
{
#if KALVERO_OWN_SLICE_ROUTINES
    const Py_ssize_t count = own_slice_adjust_indices(length, &bounds.start, &bounds.stop, bounds.step);
#else
    const Py_ssize_t count = PySlice_AdjustIndices(length, &bounds.start, &bounds.stop, bounds.step);
#endif
    // Adjusted to an int32 length, start lies in [-1, length] and count in [0, length].
    return {static_cast<int32_t>(bounds.start), static_cast<int32_t>(bounds.step), static_cast<int32_t>(count)};
}

}  // namespace kalvero
