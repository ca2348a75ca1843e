// The interop wrapper types of `_kalvero._tamrix._interop`.
#pragma once

#include <Python.h>

namespace kalvero {

extern PyTypeObject IDisposableWrapperType;
extern PyTypeObject IterWrapperType;
extern PyTypeObject IterableWrapperType;
extern PyTypeObject IColWrapperType;
extern PyTypeObject IListWrapperType;
extern PyTypeObject RoColBaseWrapperType;
extern PyTypeObject ColBaseWrapperType;
extern PyTypeObject ArrayWrapperType;
extern PyTypeObject ArrListWrapperType;
extern PyTypeObject ShlBufferViewType;
extern PyTypeObject StreamWrapperType;

}  // namespace kalvero
