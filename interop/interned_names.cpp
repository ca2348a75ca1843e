#include "interop/interned_names.hpp"

namespace kalvero {

InternedNames interned;

bool init_interned_names() noexcept
{
    // A later import attempt makes the names again; interning hands back the same objects, and the
    // table keeps one reference each for the life of the process.
#define KALVERO_INTERN(field, text)                               \
    {                                                             \
        PyObject *name = PyUnicode_InternFromString(text);        \
        if (name == nullptr)                                      \
            return false;                                         \
        Py_XSETREF(interned.field, name);                         \
    }
    KALVERO_INTERNED_NAMES(KALVERO_INTERN)
#undef KALVERO_INTERN
    return true;
}

}  // namespace kalvero
