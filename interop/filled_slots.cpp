#include "interop/filled_slots.hpp"

#include <algorithm>
#include <new>
#include <vector>

namespace kalvero {

namespace {

struct ListBeingFilled {
    PyObject *list;
    PyObject **slots;
    Py_ssize_t empty;  // slots still to be stored
};

// Rarely more than one, and the one being filled is the last: searched from the end. The
// interpreter lock guards it.
std::vector<ListBeingFilled> lists_being_filled;

template <class Match>
std::vector<ListBeingFilled>::iterator find_last(Match match) noexcept
{
    const auto found = std::find_if(lists_being_filled.rbegin(), lists_being_filled.rend(), match);
    return found == lists_being_filled.rend() ? lists_being_filled.end() : std::prev(found.base());
}

}  // namespace

PyObject **new_list_for_net(Py_ssize_t count, PyObject **list) noexcept
{
    *list = PyList_New(count);
    if (*list == nullptr || count == 0)
        return *list != nullptr ? reinterpret_cast<PyListObject *>(*list)->ob_item : nullptr;
    PyObject **slots = reinterpret_cast<PyListObject *>(*list)->ob_item;
    try {
        lists_being_filled.push_back({*list, slots, count});
    } catch (const std::bad_alloc &) {
        Py_CLEAR(*list);
        PyErr_NoMemory();
        return nullptr;
    }
    PyObject_GC_UnTrack(*list);
    return slots;
}

void store_item_for_net(PyObject **slots, int32_t index, PyObject *item) noexcept
{
    const bool was_empty = slots[index] == nullptr;
    slots[index] = item;
    if (!was_empty || item == nullptr || lists_being_filled.empty())
        return;
    const auto entry = find_last([slots](const ListBeingFilled &l) { return l.slots == slots; });
    if (entry == lists_being_filled.end() || --entry->empty > 0)
        return;
    PyObject_GC_Track(entry->list);
    lists_being_filled.erase(entry);
}

void forget_unfilled_list(PyObject *object) noexcept
{
    if (lists_being_filled.empty() || Py_REFCNT(object) != 1)
        return;
    const auto entry = find_last([object](const ListBeingFilled &l) { return l.list == object; });
    if (entry != lists_being_filled.end())
        lists_being_filled.erase(entry);
}

}  // namespace kalvero
