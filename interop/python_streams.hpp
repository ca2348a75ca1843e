// Python file objects lent to .NET as streams: the stream argument converter, and the services
// through which .NET operates a lent file while the call that lent it runs.
#pragma once

#include <Python.h>

#include "host/interop_contract.h"

namespace kalvero {

// "O&" converter into a StreamArg: None, a .NET stream wrapper (by its handle), or a raw or
// buffered Python file object or a kalvero.vestra BytesAsStream (lent for the call). 1, or 0 with
// TypeError "can't build Stream from '%s'", the readiness error of _StreamWrapper, or the error
// of a class import or instance test.
int convert_to_stream(PyObject *object, void *stream);

// Whether a Python object that is not a .NET wrapper is a file convert_to_stream lends to .NET: 1
// yes, 0 no, -1 when a test failed (its error cleared), for callers that must not raise.
int python_file_class_test(PyObject *object);

// The file's `closed`: 1, 0, or -1 with the chained TypeError pending. Runs Python code.
int is_python_stream_closed(PyObject *file);

// Group 8 of the service table, living for the process.
const PyStreamServices *python_stream_services() noexcept;

}  // namespace kalvero
