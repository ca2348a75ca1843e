// Lists and tuples made with empty slots and filled one by one while Python code runs: an item's
// construction, or the collector, which any allocation can start and whose callbacks can find every
// tracked object. Until its last slot is stored such a container is out of the collector's reach
// (untracked), so no Python code can see its empty slots or free its item array under the filling.
#pragma once

#include <Python.h>

#include <cstdint>

#include "interop/pyref.hpp"

namespace kalvero {

// A container of the module's own, filled in place.
class SlotsBeingFilled {
public:
    // Takes over a new list or tuple; null for a failed allocation.
    explicit SlotsBeingFilled(PyObject *container) noexcept : container_(PyRef::steal(container))
    {
        if (container != nullptr)
            PyObject_GC_UnTrack(container);
    }

    PyObject *get() const noexcept { return container_.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(container_); }

    // Every slot stored: in the collector's reach again, and handed over. A container given up
    // before then is released with its empty slots, which its deallocation skips.
    PyObject *filled() noexcept
    {
        PyObject_GC_Track(container_.get());
        return container_.release();
    }

private:
    PyRef container_;
};

// The lists .NET fills through new_list32/new_list64 and store_item, which know only the item
// array: each is untracked until its last empty slot is stored.

// A new list of `count` empty slots, out in *list: its item array, or null with the error pending.
PyObject **new_list_for_net(Py_ssize_t count, PyObject **list) noexcept;
// Stores the item without releasing what was there.
void store_item_for_net(PyObject **slots, int32_t index, PyObject *item) noexcept;
// Before .NET gives up a reference: a list it dropped unfilled is forgotten with it.
void forget_unfilled_list(PyObject *object) noexcept;

}  // namespace kalvero
