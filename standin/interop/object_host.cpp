// Kalvero.Tamrix.Interop.ObjectHost: text, hash, equality, type and disposal of the objects in the
// handle table. The value-type variants (Stc) share the object ones: both kinds of handle live in
// the one table.
#include <memory>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/object_answers.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

constexpr DotnetName kType = "Kalvero.Tamrix.Interop.ObjectHost";

// Tests count these calls: some operations must answer without asking .NET.
void log_call(const char *method, clr_handle handle)
{
    if (logging_enabled())
        log_event("interop", "call", {{"method", method}, {"handle", log_number(static_cast<long long>(handle))}});
}

int32_t to_string(clr_handle handle, py_object *text)
{
    if (text == nullptr) {
        raise_null_argument("text");
        return 0;
    }
    log_call("ToStringOfObj", handle);
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const ObjectAnswers *set = answers_for(handle);
    if (set != nullptr && set->set_text && !set->text)
        return 0;
    py_object made = make_py_str(set != nullptr && set->set_text ? *set->text : object_text(handle, *object));
    if (made == nullptr)
        return 0;
    *text = made;
    return 1;
}

int32_t get_hash(clr_handle handle)
{
    log_call("GetHashOfObj", handle);
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const ObjectAnswers *set = answers_for(handle);
    return set != nullptr && set->hash ? *set->hash : object_hash(handle, *object);
}

uint8_t is_equals(clr_handle handle, const HandleArg *other)
{
    if (other == nullptr) {
        raise_null_argument("other");
        return 0;
    }
    if (logging_enabled())
        log_event("interop", "call",
                  {{"method", "IsEqualsOfObj"},
                   {"handle", log_number(static_cast<long long>(handle))},
                   {"other", log_number(static_cast<long long>(other->handle))},
                   {"other_kind", log_number(other->handle_kind)}});
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const ObjectAnswers *set = answers_for(handle);
    if (set != nullptr && set->equal)
        return *set->equal;
    if (other->handle == 0)
        return 0;
    const StandinObject *other_object = live_object_or_raise(other->handle);
    return other_object != nullptr && objects_equal(handle, *object, other->handle, *other_object) ? 1 : 0;
}

int32_t is_type_of(clr_handle handle, clr_handle type)
{
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const StandinObject *type_object = live_object_or_raise(type);
    if (type_object == nullptr)
        return 0;
    const auto *described = dynamic_cast<const SystemTypeValue *>(value_of(*type_object));
    return described != nullptr && described->describes(*object) ? 1 : 0;
}

int32_t get_type(clr_handle handle, clr_handle *type)
{
    if (type == nullptr) {
        raise_null_argument("type");
        return 0;
    }
    log_call("GetObjType", handle);
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return 0;
    const clr_handle made =
        new_dotnet_object("System.Type", kSystemTypeTypeId,
                          std::make_unique<SystemTypeValue>(object->type_name, object->type_id), true);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    *type = made;
    return 1;
}

void dispose(clr_handle handle)
{
    const StandinRuntimeServices *services = attached_runtime();
    StandinObject *object = services != nullptr ? services->find_object(handle) : nullptr;
    const char *result = object == nullptr ? "unknown_handle" : object->disposed ? "already_disposed" : "ok";
    if (logging_enabled())
        log_event("interop", "Dispose", {{"handle", log_number(static_cast<long long>(handle))}, {"result", result}});
    if (object == nullptr) {
        live_object_or_raise(handle);
        return;
    }
    object->disposed = 1;
}

const DotnetMethod methods[] = {
    dotnet_method<kType, "ToStringOfObj", to_string>(),
    dotnet_method<kType, "ToStringOfStc", to_string>(),
    dotnet_method<kType, "GetHashOfObj", get_hash>(),
    dotnet_method<kType, "GetHashOfStc", get_hash>(),
    dotnet_method<kType, "IsEqualsOfObj", is_equals>(),
    dotnet_method<kType, "IsEqualsOfStc", is_equals>(),
    dotnet_method<kType, "IsTypeOf", is_type_of>(),
    dotnet_method<kType, "GetTypeName", type_name_of>(),
    dotnet_method<kType, "GetObjType", get_type>(),
    dotnet_method<kType, "GetStcType", get_type>(),
    dotnet_method<kType, "Dispose", dispose>(),
};

}  // namespace

const DotnetClass object_host_class = {kType.text, methods};

}  // namespace standin
