// .NET objects as the assembly sees them: entries of the runtime's handle table, optionally with
// a DotnetValue payload that overrides the System.Object behaviours (text, hash, equality).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "standin/runtime/standin_runtime.h"

namespace standin {

// Type ids below 256 belong to the assembly's own types; tests pick others.
constexpr clr_type_id kSystemTypeTypeId = 1;

// The runtime's services; null until the runtime attached the assembly.
const StandinRuntimeServices *attached_runtime();
void attach_runtime(const StandinRuntimeServices *services);

class DotnetValue {
public:
    virtual ~DotnetValue() = default;
    virtual std::string text(const StandinObject &self) const;
    virtual int32_t hash(clr_handle self_handle, const StandinObject &self) const;
    virtual bool equals(clr_handle self_handle, const StandinObject &self, clr_handle other_handle,
                        const StandinObject &other) const;
};

// The payload of a System.Type object: the type it describes.
class SystemTypeValue final : public DotnetValue {
public:
    SystemTypeValue(std::string described, clr_type_id described_id);
    std::string text(const StandinObject &self) const override;
    int32_t hash(clr_handle self_handle, const StandinObject &self) const override;
    bool equals(clr_handle self_handle, const StandinObject &self, clr_handle other_handle,
                const StandinObject &other) const override;
    bool describes(const StandinObject &object) const;

private:
    std::string described_;
    clr_type_id described_id_;
};

// The value an object was made with, or null.
const DotnetValue *value_of(const StandinObject &object);

// The behaviours of any object of the table: its value's, or else those of System.Object (the
// full type name; a hash of the handle; the same handle).
std::string object_text(clr_handle handle, const StandinObject &object);
int32_t object_hash(clr_handle handle, const StandinObject &object);
bool objects_equal(clr_handle handle, const StandinObject &object, clr_handle other_handle,
                   const StandinObject &other);

// A new handle of an object (value may be null). handed_out: the handle goes to the module,
// which owns it from then on. 0 when the table is full or no runtime is attached.
clr_handle new_dotnet_object(std::string_view type_name, clr_type_id type_id,
                             std::unique_ptr<DotnetValue> value, bool handed_out);

// The live object of a handle, or null after raising System.InvalidOperationException.
StandinObject *live_object_or_raise(clr_handle handle);

// The object's .NET full type name through the registered UTF-16 builder; null after raising when
// the handle is not live or no builder is registered.
NativeU16String *type_name_of(clr_handle handle);

// Raises System.ArgumentNullException for a null out or in pointer.
void raise_null_argument(std::string_view parameter);

// Raises System.OutOfMemoryException, for a full handle table.
void raise_table_full();

}  // namespace standin
