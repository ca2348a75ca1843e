// The control API of the stand-in streams. A test hands bytes in and takes them out as Python
// `bytes`, which no service of the module makes; these two are test plumbing, not the .NET side,
// so they use the interpreter's own PyBytes functions, found in the process.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include "standin/interop/control_results.h"
#include "standin/interop/dotnet_streams.h"

using namespace standin;

#define CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using BytesAsStringAndSize = int (*)(py_object bytes, char **data, intptr_t *size);
using BytesFromStringAndSize = py_object (*)(const char *data, intptr_t size);

template <class Function>
Function interpreter_function(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

StreamAbilities abilities_of(int32_t can_read, int32_t can_write, int32_t can_seek)
{
    return {can_read != 0, can_write != 0, can_seek != 0};
}

}  // namespace

// A new memory stream of the bytes of `initial`, position 0, owned by the caller; 0 when initial
// is no bytes (its TypeError is then pending) or the stream cannot be made.
CONTROL_EXPORT clr_handle standin_control_new_stream(py_object initial, int32_t can_read, int32_t can_write,
                                                     int32_t can_seek)
{
    const auto as_string = interpreter_function<BytesAsStringAndSize>("PyBytes_AsStringAndSize");
    char *data = nullptr;
    intptr_t size = 0;
    if (as_string == nullptr || as_string(initial, &data, &size) < 0)
        return 0;
    try {
        return new_memory_stream(std::string_view(data, static_cast<std::size_t>(size)),
                                 abilities_of(can_read, can_write, can_seek), true);
    } catch (...) {
        return 0;
    }
}

// A new file stream over `path`, created or emptied when `create` is non-zero, position 0, owned
// by the caller; 0 when the file cannot be opened (a .NET exception is raised).
CONTROL_EXPORT clr_handle standin_control_new_file_stream(const char *path, int32_t create, int32_t can_read,
                                                          int32_t can_write, int32_t can_seek)
{
    if (path == nullptr)
        return 0;
    try {
        return new_file_stream(path, create != 0, abilities_of(can_read, can_write, can_seek), true);
    } catch (...) {
        return 0;
    }
}

// A new bytes of the stream's whole content, whatever its position and also once closed; null
// after raising for a handle that is no live stream, or a file that cannot be read.
CONTROL_EXPORT py_object standin_control_stream_bytes(clr_handle handle)
{
    return control_result("stream_bytes", [&]() -> py_object {
        const auto from_string = interpreter_function<BytesFromStringAndSize>("PyBytes_FromStringAndSize");
        const std::shared_ptr<StreamState> stream = stream_or_raise(handle);
        std::string bytes;
        if (from_string == nullptr || stream == nullptr)
            return nullptr;
        if (!stream->content(&bytes)) {
            raise_stream_io_failure();
            return nullptr;
        }
        return from_string(bytes.data(), static_cast<intptr_t>(bytes.size()));
    });
}
