// The interop wrapper types. Instances are made only by the code that wraps a .NET handle, so the
// types have no constructor that Python can call and cannot be subclassed.
#include "interop/interop_types.hpp"

#include "interop/wrapper_object.hpp"

namespace kalvero {

#define KALVERO_INTEROP_TYPE(variable, name, record)              \
    PyTypeObject variable = {                                     \
        .ob_base = PyVarObject_HEAD_INIT(nullptr, 0)              \
        .tp_name = "_kalvero._tamrix._interop." name,             \
        .tp_basicsize = sizeof(record),                           \
        .tp_flags = Py_TPFLAGS_DEFAULT,                           \
    };

KALVERO_INTEROP_TYPE(IDisposableWrapperType, "_IDisposableWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(IterWrapperType, "_IterWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(IterableWrapperType, "_IterableWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(IColWrapperType, "_IColWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(IListWrapperType, "_IListWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(RoColBaseWrapperType, "_RoColBaseWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(ColBaseWrapperType, "_ColBaseWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(ArrayWrapperType, "_ArrayWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(ArrListWrapperType, "_ArrListWrapper", WrapperObject)
KALVERO_INTEROP_TYPE(ShlBufferViewType, "_ShlBufferView", PyObject)
KALVERO_INTEROP_TYPE(StreamWrapperType, "_StreamWrapper", StreamWrapperObject)

#undef KALVERO_INTEROP_TYPE

}  // namespace kalvero
