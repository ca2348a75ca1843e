#include "standin/interop/library_casts.h"

#include <memory>
#include <string>

#include "standin/interop/dotnet_objects.h"
#include "standin/interop/library_objects.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

std::string handle_text(clr_handle handle)
{
    return log_number(static_cast<long long>(handle));
}

// As the KaApi casts log theirs; kind is empty for a method that takes a bare handle.
void log_cast(const LibraryClass &cls, std::string_view method, std::string_view kind, std::string_view handle,
              int32_t result, clr_handle out)
{
    log_event("interop", "cast",
              {{"method", std::string(cls.short_name()) + "::" + std::string(method)},
               {"kind", kind},
               {"handle", handle},
               {"result", log_number(result)},
               {"out", handle_text(out)}});
}

}  // namespace

int32_t library_type_of(const LibraryClass &cls, clr_handle *type)
{
    if (type == nullptr) {
        raise_null_argument("type");
        return 0;
    }
    const clr_handle made = new_dotnet_object(
        "System.Type", kSystemTypeTypeId, std::make_unique<SystemTypeValue>(std::string(cls.net_name), cls.type_id),
        true);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    *type = made;
    return 1;
}

int32_t library_is_assignable(const LibraryClass &cls, clr_handle object)
{
    int32_t result = 0;
    if (object != 0) {
        const StandinObject *source = live_object_or_raise(object);
        result = source != nullptr && assignable_to(source->type_name, cls) ? 1 : 0;
    }
    if (logging_enabled())
        log_cast(cls, "btp_IsAssignable", "", handle_text(object), result, 0);
    return result;
}

int32_t library_cast(const LibraryClass &cls, const HandleArg *object, clr_handle *result, bool throwing)
{
    int32_t code = CLR_CAST_FAILED;
    clr_handle out = 0;
    if (object == nullptr || result == nullptr) {
        raise_null_argument(object == nullptr ? "obj" : "result");
    } else if (object->handle == 0) {
        code = CLR_CAST_YES;  // null converts to any class, as a null result
    } else if (const StandinObject *source = live_object_or_raise(object->handle); source != nullptr) {
        if (assignable_to(source->type_name, cls)) {
            out = new_reference(object->handle, true);
            code = out != 0 ? CLR_CAST_YES : CLR_CAST_FAILED;
        } else if (!throwing) {
            code = CLR_CAST_NO;
        } else {
            raise_invalid_cast(source->type_name, cls.net_name);
        }
    }
    if (code != CLR_CAST_FAILED)
        *result = out;
    if (logging_enabled())
        log_cast(cls, throwing ? "btp_CastTo" : "btp_CastAs",
                 throwing && object != nullptr ? log_number(object->handle_kind) : "",
                 object != nullptr ? handle_text(object->handle) : "", code, out);
    return code;
}

int32_t library_reinterpret(const LibraryClass &cls, clr_handle object, clr_handle *result)
{
    int32_t code = 0;
    clr_handle out = 0;
    if (result == nullptr) {
        raise_null_argument("result");
    } else if (object == 0) {
        code = 1;
    } else if (const StandinObject *source = live_object_or_raise(object); source != nullptr) {
        code = 1;
        // An object of another type reinterprets as none.
        if (assignable_to(source->type_name, cls)) {
            out = new_reference(object, true);
            if (out == 0)
                code = 0;
        }
    }
    if (code != 0)
        *result = out;
    if (logging_enabled())
        log_cast(cls, "btp_ReInterpretObj", "", handle_text(object), code, out);
    return code;
}

}  // namespace standin
