// .NET streams of the stand-in: System.IO.MemoryStream and System.IO.FileStream objects whose
// CanRead, CanWrite and CanSeek are chosen when they are made, the KaApiStream methods over them,
// and the library's reading and writing of a stream argument: a .NET stream through those same
// methods, a lent Python file through the module's Python-stream services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standin/interop/library_objects.h"

namespace standin {

constexpr clr_type_id kMemoryStreamTypeId = 100;
constexpr clr_type_id kFileStreamTypeId = 101;

struct StreamAbilities {
    bool can_read = true;
    bool can_write = true;
    bool can_seek = true;
};

// The state that every handle of one stream shares.
class StreamState : public LibraryState {
public:
    explicit StreamState(StreamAbilities given) : abilities(given) {}
    StreamAbilities abilities;
    bool closed = false;
    int64_t position = 0;

    // The backing store, at absolute offsets; false on an I/O failure of a file.
    virtual int64_t size() const = 0;
    virtual int64_t read_at(int64_t offset, uint8_t *data, int32_t count) = 0;  // -1: failure
    virtual bool write_at(int64_t offset, const uint8_t *data, int32_t count) = 0;
    virtual bool resize(int64_t size) = 0;
    // Everything it holds, whatever the position.
    virtual bool content(std::string *bytes) const = 0;
};

// A new memory stream holding `initial` at position 0; 0 after raising.
clr_handle new_memory_stream(std::string_view initial, StreamAbilities abilities, bool handed_out);
// A new file stream over `path` (created or emptied when `create`); 0 after raising.
clr_handle new_file_stream(const std::string &path, bool create, StreamAbilities abilities, bool handed_out);

// Raises System.IO.IOException "The stream could not be read or written.": the file underneath
// failed.
void raise_stream_io_failure();

// The stream of a handle, or null after raising (an unknown handle, an object that is no stream).
std::shared_ptr<StreamState> stream_or_raise(clr_handle handle);

// Reads a whole stream argument from its position on, or writes text to it at its position (then
// flushes a Python file). false after raising, or with the module's Python error pending when a
// service of a lent file failed.
bool read_stream_argument(const StreamArg &stream, std::string *bytes);
bool write_stream_argument(const StreamArg &stream, std::string_view bytes);

}  // namespace standin
