#include "standin/interop/dotnet_objects.h"

#include <atomic>
#include <utility>

#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

std::atomic<const StandinRuntimeServices *> runtime{nullptr};

void release_dotnet_value(void *payload)
{
    delete static_cast<DotnetValue *>(payload);
}

int32_t handle_hash(clr_handle handle)
{
    return static_cast<int32_t>(static_cast<uint32_t>(handle) * 0x9E3779B1u);
}

// 32-bit FNV-1a.
int32_t text_hash(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// The value of an object, or the plain System.Object behaviours (never destroyed: the module may
// still ask at exit).
const DotnetValue &behaviour(const StandinObject &object)
{
    static const DotnetValue *const plain = new DotnetValue;
    const DotnetValue *value = value_of(object);
    return value != nullptr ? *value : *plain;
}

}  // namespace

const StandinRuntimeServices *attached_runtime()
{
    return runtime.load();
}

void attach_runtime(const StandinRuntimeServices *services)
{
    runtime.store(services);
}

std::string DotnetValue::text(const StandinObject &self) const
{
    return self.type_name;
}

int32_t DotnetValue::hash(clr_handle self_handle, const StandinObject &) const
{
    return handle_hash(self_handle);
}

bool DotnetValue::equals(clr_handle self_handle, const StandinObject &, clr_handle other_handle,
                         const StandinObject &) const
{
    return self_handle == other_handle;
}

SystemTypeValue::SystemTypeValue(std::string described, clr_type_id described_id)
    : described_(std::move(described)), described_id_(described_id)
{
}

std::string SystemTypeValue::text(const StandinObject &) const
{
    return described_;
}

int32_t SystemTypeValue::hash(clr_handle, const StandinObject &) const
{
    return text_hash(described_);
}

bool SystemTypeValue::equals(clr_handle, const StandinObject &, clr_handle, const StandinObject &other) const
{
    const auto *other_type = dynamic_cast<const SystemTypeValue *>(value_of(other));
    return other_type != nullptr && other_type->described_ == described_ &&
           other_type->described_id_ == described_id_;
}

bool SystemTypeValue::describes(const StandinObject &object) const
{
    return described_ == object.type_name && described_id_ == object.type_id;
}

const DotnetValue *value_of(const StandinObject &object)
{
    return object.release_payload == &release_dotnet_value ? static_cast<const DotnetValue *>(object.payload)
                                                            : nullptr;
}

std::string object_text(clr_handle, const StandinObject &object)
{
    return behaviour(object).text(object);
}

int32_t object_hash(clr_handle handle, const StandinObject &object)
{
    return behaviour(object).hash(handle, object);
}

bool objects_equal(clr_handle handle, const StandinObject &object, clr_handle other_handle,
                   const StandinObject &other)
{
    return behaviour(object).equals(handle, object, other_handle, other);
}

clr_handle new_dotnet_object(std::string_view type_name, clr_type_id type_id,
                             std::unique_ptr<DotnetValue> value, bool handed_out)
{
    const StandinRuntimeServices *services = attached_runtime();
    if (services == nullptr)
        return 0;
    const std::string name(type_name);
    // The table owns the value from here on, and releases it even when it has no room.
    DotnetValue *payload = value.release();
    return services->new_object(name.c_str(), type_id, payload, payload != nullptr ? &release_dotnet_value : nullptr,
                                handed_out ? 1 : 0);
}

StandinObject *live_object_or_raise(clr_handle handle)
{
    const StandinRuntimeServices *services = attached_runtime();
    StandinObject *object = services != nullptr ? services->find_object(handle) : nullptr;
    if (object == nullptr)
        raise_dotnet_exception("System.InvalidOperationException",
                               "Handle " + std::to_string(handle) + " does not refer to a live object.");
    return object;
}

NativeU16String *type_name_of(clr_handle handle)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return nullptr;
    if (registered().build_u16_string == nullptr) {
        raise_dotnet_exception("System.InvalidOperationException", "No UTF-16 string builder is registered.");
        return nullptr;
    }
    return make_u16_string(object->type_name);
}

void raise_null_argument(std::string_view parameter)
{
    raise_dotnet_exception("System.ArgumentNullException",
                           "Value cannot be null. (Parameter '" + std::string(parameter) + "')");
}

void raise_table_full()
{
    raise_dotnet_exception("System.OutOfMemoryException", "The handle table is full.");
}

}  // namespace standin
