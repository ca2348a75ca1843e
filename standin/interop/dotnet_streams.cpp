#include "standin/interop/dotnet_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/kaapi_casts.h"
#include "standin/interop/presentation_library.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {

void raise_stream_io_failure()
{
    raise_dotnet_exception("System.IO.IOException", "The stream could not be read or written.");
}

namespace {

class MemoryStreamState final : public StreamState {
public:
    MemoryStreamState(std::string_view initial, StreamAbilities given)
        : StreamState(given), bytes_(initial.begin(), initial.end())
    {
    }
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    int64_t read_at(int64_t offset, uint8_t *data, int32_t count) override
    {
        const int64_t got = std::clamp<int64_t>(size() - offset, 0, count);
        if (got > 0)
            std::memcpy(data, bytes_.data() + offset, static_cast<std::size_t>(got));
        return got;
    }
    // A memory stream holds at most 2^31 - 1 bytes, as in .NET.
    bool write_at(int64_t offset, const uint8_t *data, int32_t count) override
    {
        if (offset > INT32_MAX - count)
            return false;
        if (offset + count > size())
            bytes_.resize(static_cast<std::size_t>(offset + count));
        if (count > 0)
            std::memcpy(bytes_.data() + offset, data, static_cast<std::size_t>(count));
        return true;
    }
    bool resize(int64_t size) override
    {
        if (size > INT32_MAX)
            return false;
        bytes_.resize(static_cast<std::size_t>(size));
        return true;
    }
    bool content(std::string *bytes) const override
    {
        bytes->assign(bytes_.begin(), bytes_.end());
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

class FileStreamState final : public StreamState {
public:
    FileStreamState(int descriptor, StreamAbilities given) : StreamState(given), descriptor_(descriptor) {}
    ~FileStreamState() override { ::close(descriptor_); }
    int64_t size() const override
    {
        struct stat status;
        return ::fstat(descriptor_, &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
    }
    int64_t read_at(int64_t offset, uint8_t *data, int32_t count) override
    {
        const ssize_t got = ::pread(descriptor_, data, static_cast<std::size_t>(count), offset);
        return got < 0 ? -1 : static_cast<int64_t>(got);
    }
    bool write_at(int64_t offset, const uint8_t *data, int32_t count) override
    {
        for (int32_t done = 0; done < count;) {
            const ssize_t put = ::pwrite(descriptor_, data + done, static_cast<std::size_t>(count - done), offset + done);
            if (put <= 0)
                return false;
            done += static_cast<int32_t>(put);
        }
        return true;
    }
    bool resize(int64_t size) override { return ::ftruncate(descriptor_, size) == 0; }
    bool content(std::string *bytes) const override
    {
        bytes->clear();
        char buffer[65536];
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(descriptor_, buffer, sizeof buffer, offset);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            bytes->append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
    }

private:
    int descriptor_;
};

clr_handle new_stream(std::string_view type_name, clr_type_id type_id, std::shared_ptr<StreamState> state,
                      bool handed_out)
{
    StreamState *made_state = state.get();
    const clr_handle made =
        new_dotnet_object(type_name, type_id, std::make_unique<LibraryReference>(std::move(state)), handed_out);
    if (made == 0)
        raise_table_full();
    else
        made_state->origin = made;
    return made;
}

void raise_not_supported(std::string_view what)
{
    raise_dotnet_exception("System.NotSupportedException", "Stream does not support " + std::string(what) + ".");
}

// The stream of a handle that is open (neither closed nor disposed); null after raising.
std::shared_ptr<StreamState> open_stream_or_raise(clr_handle handle)
{
    std::shared_ptr<StreamState> stream = stream_or_raise(handle);
    if (stream == nullptr)
        return nullptr;
    const StandinObject *object = attached_runtime()->find_object(handle);
    if (stream->closed || object->disposed != 0) {
        raise_dotnet_exception("System.ObjectDisposedException", "Cannot access a closed Stream.");
        return nullptr;
    }
    return stream;
}

// ---- The KaApiStream methods, each logged with its arguments and result ---------------------

void log_stream(std::string_view method, clr_handle handle, std::initializer_list<LogNumber> arguments,
                long long result)
{
    if (!logging_enabled())
        return;
    const std::string result_text = log_number(result);
    const LogField last = {"result", result_text};
    log_method_call("interop", "stream", method, static_cast<long long>(handle), arguments, &last);
}

uint8_t can(clr_handle handle, bool StreamAbilities::*ability, std::string_view method)
{
    const std::shared_ptr<StreamState> stream = stream_or_raise(handle);
    const StandinObject *object = stream != nullptr ? attached_runtime()->find_object(handle) : nullptr;
    // A closed stream can do nothing, as in .NET.
    const uint8_t answer = object != nullptr && !stream->closed && object->disposed == 0 && stream->abilities.*ability;
    log_stream(method, handle, {}, answer);
    return answer;
}

uint8_t CanRead(clr_handle stream)
{
    return can(stream, &StreamAbilities::can_read, "CanRead");
}

uint8_t CanSeek(clr_handle stream)
{
    return can(stream, &StreamAbilities::can_seek, "CanSeek");
}

uint8_t CanWrite(clr_handle stream)
{
    return can(stream, &StreamAbilities::can_write, "CanWrite");
}

// The open stream, which must also be seekable; null after raising.
std::shared_ptr<StreamState> seekable_or_raise(clr_handle handle)
{
    std::shared_ptr<StreamState> stream = open_stream_or_raise(handle);
    if (stream != nullptr && !stream->abilities.can_seek) {
        raise_not_supported("seeking");
        return nullptr;
    }
    return stream;
}

int64_t Length(clr_handle handle)
{
    const std::shared_ptr<StreamState> stream = seekable_or_raise(handle);
    const int64_t length = stream != nullptr ? stream->size() : -1;
    log_stream("Length", handle, {}, length);
    return length;
}

int64_t Position(clr_handle handle)
{
    const std::shared_ptr<StreamState> stream = seekable_or_raise(handle);
    const int64_t position = stream != nullptr ? stream->position : -1;
    log_stream("Position", handle, {}, position);
    return position;
}

void Close(clr_handle handle)
{
    const std::shared_ptr<StreamState> stream = stream_or_raise(handle);
    if (stream != nullptr)
        stream->closed = true;
    log_stream("Close", handle, {}, stream != nullptr ? 0 : -1);
}

void Flush(clr_handle handle)
{
    const std::shared_ptr<StreamState> stream = open_stream_or_raise(handle);
    log_stream("Flush", handle, {}, stream != nullptr ? 0 : -1);
}

// The open stream of a Read or Write of `count` bytes at `data`; null after raising.
std::shared_ptr<StreamState> stream_to_transfer(clr_handle handle, const uint8_t *data, int32_t count)
{
    if (data == nullptr && count > 0) {
        raise_null_argument("buffer");
        return nullptr;
    }
    if (count < 0) {
        raise_dotnet_exception("System.ArgumentOutOfRangeException",
                               "Non-negative number required. (Parameter 'count')");
        return nullptr;
    }
    return open_stream_or_raise(handle);
}

// Shared by Read and the library: the count read, 0 at the end; -1 after raising.
int32_t read_stream(clr_handle handle, uint8_t *data, int32_t count)
{
    int32_t got = -1;
    if (const std::shared_ptr<StreamState> stream = stream_to_transfer(handle, data, count); stream != nullptr) {
        if (!stream->abilities.can_read) {
            raise_not_supported("reading");
        } else if (const int64_t read = stream->read_at(stream->position, data, count); read < 0) {
            raise_stream_io_failure();
        } else {
            stream->position += read;
            got = static_cast<int32_t>(read);
        }
    }
    log_stream("Read", handle, {{"count", count}}, got);
    return got;
}

int32_t Read(clr_handle handle, uint8_t *data, int32_t count)
{
    const int32_t got = read_stream(handle, data, count);
    return got < 0 ? 0 : got;
}

int64_t Seek(clr_handle handle, int64_t offset, int32_t origin)
{
    int64_t position = -1;
    if (const std::shared_ptr<StreamState> stream = seekable_or_raise(handle); stream != nullptr) {
        const int64_t base = origin == 0 ? 0 : origin == 1 ? stream->position : stream->size();
        if (origin < 0 || origin > 2)
            raise_dotnet_exception("System.ArgumentException", "Invalid seek origin. (Parameter 'origin')");
        else if (offset > INT64_MAX - base)
            raise_dotnet_exception("System.ArgumentOutOfRangeException", "The offset is too large. (Parameter 'offset')");
        else if (offset < -base)
            raise_dotnet_exception("System.IO.IOException",
                                   "An attempt was made to move the position before the beginning of the stream.");
        else
            position = stream->position = base + offset;
    }
    log_stream("Seek", handle, {{"offset", offset}, {"origin", origin}}, position);
    return position;
}

// No size: the stream ends at its position, as Python's truncate() does. The position stays,
// unless it is now beyond the end. Answers the new length.
int64_t SetLength(clr_handle handle, int32_t no_size, int64_t size)
{
    int64_t length = -1;
    if (const std::shared_ptr<StreamState> stream = seekable_or_raise(handle); stream != nullptr) {
        const int64_t wanted = no_size != 0 ? stream->position : size;
        if (!stream->abilities.can_write) {
            raise_not_supported("writing");
        } else if (wanted < 0) {
            raise_dotnet_exception("System.ArgumentOutOfRangeException",
                                   "Non-negative number required. (Parameter 'value')");
        } else if (!stream->resize(wanted)) {
            raise_stream_io_failure();
        } else {
            length = wanted;
            stream->position = std::min(stream->position, wanted);
        }
    }
    log_stream("SetLength", handle, {{"no_size", no_size}, {"size", size}}, length);
    return length;
}

// Shared by Write and the library: false after raising.
bool write_stream(clr_handle handle, const uint8_t *data, int32_t count)
{
    bool written = false;
    if (const std::shared_ptr<StreamState> stream = stream_to_transfer(handle, data, count); stream != nullptr) {
        if (!stream->abilities.can_write) {
            raise_not_supported("writing");
        } else if (!stream->write_at(stream->position, data, count)) {
            raise_stream_io_failure();
        } else {
            stream->position += count;
            written = true;
        }
    }
    log_stream("Write", handle, {{"count", count}}, written ? count : -1);
    return written;
}

void Write(clr_handle handle, const uint8_t *data, int32_t count)
{
    static_cast<void>(write_stream(handle, data, count));
}

// ---- Stream arguments of the library ---------------------------------------------------------

constexpr int32_t kChunk = 65536;

// Group 8 of the table the module registered; null after raising when there is none.
const PyStreamServices *python_streams_or_raise()
{
    const PyStaticCallbacks *table = registered().static_callbacks;
    const PyStreamServices *services = table != nullptr ? table->python_streams : nullptr;
    if (services == nullptr)
        raise_dotnet_exception("System.InvalidOperationException", "The Python stream services are not registered.");
    return services;
}

// Appends what `read` (a count of bytes put into a chunk of kChunk, 0 at the end, negative on
// failure) gives until the end; false on a failure.
template <class Read>
bool read_in_chunks(Read read, std::string *bytes)
{
    uint8_t chunk[kChunk];
    for (;;) {
        const int32_t got = read(chunk);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(reinterpret_cast<const char *>(chunk), static_cast<std::size_t>(got));
    }
}

// An ability of a lent file: 1, 0 after raising NotSupportedException, -1 with the module's error.
int32_t file_can(int32_t answer, std::string_view what)
{
    if (answer == 0)
        raise_not_supported(what);
    return answer;
}

bool read_python_file(py_object file, std::string *bytes)
{
    const PyStreamServices *services = python_streams_or_raise();
    if (services == nullptr || file_can(services->pystream_can_read(file), "reading") != 1)
        return false;
    return read_in_chunks([&](uint8_t *chunk) { return services->pystream_readinto(file, chunk, kChunk); }, bytes);
}

bool write_python_file(py_object file, std::string_view bytes)
{
    const PyStreamServices *services = python_streams_or_raise();
    if (services == nullptr || file_can(services->pystream_can_write(file), "writing") != 1)
        return false;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    for (std::size_t done = 0; done < bytes.size();) {
        const int32_t piece = static_cast<int32_t>(std::min<std::size_t>(bytes.size() - done, kChunk));
        const int32_t put = services->pystream_write(file, data + done, piece);
        if (put < 0)
            return false;
        if (put == 0) {
            raise_dotnet_exception("System.IO.IOException", "The stream accepted no bytes.");
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return services->pystream_flush(file) == PY_STATUS_OK;
}

bool read_net_stream(clr_handle handle, std::string *bytes)
{
    if (CanRead(handle) == 0) {
        raise_not_supported("reading");
        return false;
    }
    return read_in_chunks([&](uint8_t *chunk) { return read_stream(handle, chunk, kChunk); }, bytes);
}

bool write_net_stream(clr_handle handle, std::string_view bytes)
{
    if (CanWrite(handle) == 0) {
        raise_not_supported("writing");
        return false;
    }
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    for (std::size_t done = 0; done < bytes.size(); done += kChunk)
        if (!write_stream(handle, data + done, static_cast<int32_t>(std::min<std::size_t>(bytes.size() - done, kChunk))))
            return false;
    return true;
}

constexpr DotnetName kStream = "Kalvero.Tamrix.Interop.KaApiStream";
const DotnetMethod stream_methods[] = {
    dotnet_method<kStream, "CanRead", CanRead>(),
    dotnet_method<kStream, "CanSeek", CanSeek>(),
    dotnet_method<kStream, "CanWrite", CanWrite>(),
    dotnet_method<kStream, "Length", Length>(),
    dotnet_method<kStream, "Position", Position>(),
    dotnet_method<kStream, "Close", Close>(),
    dotnet_method<kStream, "Flush", Flush>(),
    dotnet_method<kStream, "Read", Read>(),
    dotnet_method<kStream, "Seek", Seek>(),
    dotnet_method<kStream, "SetLength", SetLength>(),
    dotnet_method<kStream, "Write", Write>(),
    dotnet_method<kStream, "btp_IsAssignable", btp_IsAssignable<kStream>>(),
    dotnet_method<kStream, "btp_TypeOf", btp_TypeOf<kStream>>(),
    dotnet_method<kStream, "btp_CastTo", btp_CastTo<kStream>>(),
    dotnet_method<kStream, "btp_ReInterpretObj", btp_ReInterpretObj<kStream>>(),
    dotnet_method<kStream, "btp_CastAs", btp_CastAs<kStream>>(),
};

}  // namespace

const DotnetClass kaapi_stream_class = {kStream.text, stream_methods};

clr_handle new_memory_stream(std::string_view initial, StreamAbilities abilities, bool handed_out)
{
    return new_stream("System.IO.MemoryStream", kMemoryStreamTypeId,
                      std::make_shared<MemoryStreamState>(initial, abilities), handed_out);
}

clr_handle new_file_stream(const std::string &path, bool create, StreamAbilities abilities, bool handed_out)
{
    const int flags = (abilities.can_write ? O_RDWR : O_RDONLY) | (create ? O_CREAT | O_TRUNC : 0) | O_CLOEXEC;
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        raise_dotnet_exception("System.IO.IOException", "Could not open the file '" + full_path(path) + "'.");
        return 0;
    }
    return new_stream("System.IO.FileStream", kFileStreamTypeId,
                      std::make_shared<FileStreamState>(descriptor, abilities), handed_out);
}

std::shared_ptr<StreamState> stream_or_raise(clr_handle handle)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return nullptr;
    auto stream = std::dynamic_pointer_cast<StreamState>(state_of(*object));
    if (stream == nullptr)
        raise_dotnet_exception("System.NotSupportedException",
                               "The object " + std::to_string(handle) + " is not a stream of the stand-in.");
    return stream;
}

bool read_stream_argument(const StreamArg &stream, std::string *bytes)
{
    if (stream.kind == STREAM_ARG_PYTHON_FILE)
        return read_python_file(reinterpret_cast<py_object>(stream.value), bytes);
    return read_net_stream(stream.value, bytes);
}

bool write_stream_argument(const StreamArg &stream, std::string_view bytes)
{
    if (stream.kind == STREAM_ARG_PYTHON_FILE)
        return write_python_file(reinterpret_cast<py_object>(stream.value), bytes);
    return write_net_stream(stream.value, bytes);
}

}  // namespace standin
