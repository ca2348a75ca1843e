// The interop wrapper types. Instances are made only by the code that wraps a .NET handle, so the
// types have no constructor that Python can call and cannot be subclassed. Each type's statics
// call the cast methods of its .NET class once the type's readiness passed.
#include "interop/interop_types.hpp"

#include "interop/interop_casts.hpp"

namespace kalvero {

#define KALVERO_INTEROP_TYPE(variable, name, record, Casts)  \
    PyTypeObject variable = {                                \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)         \
        .tp_name = "_kalvero._tamrix._interop." name,        \
        .tp_basicsize = sizeof(record),                      \
        .tp_dealloc = wrapper_dealloc,                       \
        .tp_hash = wrapper_hash,                             \
        .tp_flags = Py_TPFLAGS_DEFAULT,                      \
        .tp_richcompare = wrapper_richcompare,               \
        .tp_methods = wrapper_methods<Casts>,                \
        .tp_init = wrapper_init_unavailable,                 \
        .tp_new = Casts::tp_new,                             \
    };

#undef KALVERO_INTEROP_TYPE

}  // namespace kalvero
