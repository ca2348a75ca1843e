// The entry point of an extension module. Before 3.9 PyMODINIT_FUNC does not mark the function
// visible, and every build hides all other symbols.
#pragma once

#include <Python.h>

#if defined(_WIN32)
#define KALVERO_MODULE_INIT extern "C" __declspec(dllexport) PyObject *
#else
#define KALVERO_MODULE_INIT extern "C" __attribute__((visibility("default"))) PyObject *
#endif
