#include "standin/interop/control_results.h"

#include <dlfcn.h>

#include <cstdio>

#include "standin/interop/dotnet_class.h"
#include "standin/interop/registered_callbacks.h"

namespace standin {

OwnedPyObject::~OwnedPyObject()
{
    if (object_ != nullptr && registered().obj_api != nullptr)
        registered().obj_api->decref_object(object_);
}

py_object answer_with_error(py_object answer, const char *function)
{
    using ErrOccurred = py_object (*)();
    using ErrSetString = void (*)(py_object type, const char *message);
    if (answer != nullptr)
        return answer;
    const auto occurred = reinterpret_cast<ErrOccurred>(::dlsym(RTLD_DEFAULT, "PyErr_Occurred"));
    const auto set_string = reinterpret_cast<ErrSetString>(::dlsym(RTLD_DEFAULT, "PyErr_SetString"));
    const auto runtime_error = static_cast<py_object *>(::dlsym(RTLD_DEFAULT, "PyExc_RuntimeError"));
    if (occurred != nullptr && occurred() == nullptr && set_string != nullptr && runtime_error != nullptr) {
        char message[160];
        std::snprintf(message, sizeof message, "standin_control_%s failed with no error pending", function);
        set_string(*runtime_error, message);
    }
    return nullptr;
}

void raise_control_failure(const char *function) noexcept
{
    try {
        raise_internal_failure("standin_control", function);
    } catch (...) {
        // No memory even for the exception's texts: answer_with_error still raises.
    }
}

}  // namespace standin
