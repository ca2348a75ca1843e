// The interop wrapper types of `_kalvero._tamrix._interop`. Instances are made only by the code that
// wraps a .NET handle, so the types have no constructor that Python can call and cannot be
// subclassed. Each type's statics call the cast methods of its .NET class once the type's readiness
// passed.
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
