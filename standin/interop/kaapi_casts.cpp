#include "standin/interop/kaapi_casts.h"

#include <iterator>
#include <memory>
#include <string>

#include "standin/interop/dotnet_objects.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

constexpr std::string_view kNamespace = "Kalvero.Tamrix.Interop.";

// The .NET types the stand-in knows as collections, enumerators, streams and disposables, each
// with the KaApi classes that its objects are assignable to. Any other type is assignable to none.
struct Assignability {
    std::string_view type_name;
    std::string_view classes;  // short names, separated by spaces
};

constexpr std::string_view kArrayClasses = "KaApiArray KaApiCntList KaApiCntCollection KaApiEnumerable";

constexpr Assignability kAssignability[] = {
    {"System.Collections.ArrayList", "KaApiArrayList KaApiCntList KaApiCntCollection KaApiEnumerable"},
    {"System.Array", kArrayClasses},
    {"System.Collections.CollectionBase", "KaApiCollectionBase KaApiCntList KaApiCntCollection KaApiEnumerable"},
    {"System.Collections.ReadOnlyCollectionBase", "KaApiReadOnlyCollectionBase KaApiCntCollection KaApiEnumerable"},
    {"System.Collections.Generic.List`1", "KaApiCntList KaApiCntCollection KaApiEnumerable"},
    {"System.Collections.ObjectModel.ReadOnlyCollection`1", "KaApiCntCollection KaApiEnumerable"},
    {"System.Collections.IEnumerable", "KaApiEnumerable"},
    {"System.Collections.IEnumerator", "KaApiEnumerator"},
    {"System.Collections.Generic.IEnumerator`1", "KaApiEnumerator KaApiDisposable"},
    {"System.IDisposable", "KaApiDisposable"},
    {"System.IO.Stream", "KaApiStream KaApiDisposable"},
    {"System.IO.MemoryStream", "KaApiStream KaApiDisposable"},
    {"System.IO.FileStream", "KaApiStream KaApiDisposable"},
};

// Type ids of the classes' own System.Type objects (ids below 256 are the assembly's).
constexpr std::string_view kClassIds[] = {
    "KaApiArrayList",  "KaApiArray",         "KaApiCollectionBase", "KaApiReadOnlyCollectionBase",
    "KaApiDisposable", "KaApiCntCollection", "KaApiCntList",        "KaApiEnumerator",
    "KaApiEnumerable", "KaApiStream",
};
constexpr clr_type_id kFirstClassId = 16;

std::string_view short_name(std::string_view kaapi_class)
{
    return kaapi_class.substr(kaapi_class.starts_with(kNamespace) ? kNamespace.size() : 0);
}

std::string_view classes_of(std::string_view type_name)
{
    // Every array type (System.Object[], System.String[], ...) is a System.Array.
    if (type_name.ends_with("[]"))
        return kArrayClasses;
    for (const Assignability &row : kAssignability)
        if (row.type_name == type_name)
            return row.classes;
    return {};
}

std::string handle_text(clr_handle handle)
{
    return log_number(static_cast<long long>(handle));
}

void log_cast(std::string_view kaapi_class, std::string_view method, const HandleArg *object, int32_t result,
              clr_handle out)
{
    if (!logging_enabled())
        return;
    const std::string kind = object != nullptr ? log_number(object->handle_kind) : "";
    const std::string handle = object != nullptr ? handle_text(object->handle) : "";
    log_event("interop", "cast",
              {{"method", std::string(short_name(kaapi_class)) + "::" + std::string(method)},
               {"kind", kind},
               {"handle", handle},
               {"result", log_number(result)},
               {"out", handle_text(out)}});
}

// A new handle of the same object, for the caller: each handle is owned by one wrapper.
clr_handle new_handle_of(const StandinObject &object)
{
    const std::string type_name = object.type_name;
    const clr_handle made = new_dotnet_object(type_name, object.type_id, nullptr, true);
    if (made == 0)
        raise_table_full();
    return made;
}

}  // namespace

bool kaapi_assignable(std::string_view kaapi_class, std::string_view type_name)
{
    const std::string_view wanted = short_name(kaapi_class);
    std::string_view classes = classes_of(type_name);
    while (!classes.empty()) {
        const std::size_t end = classes.find(' ');
        if (classes.substr(0, end) == wanted)
            return true;
        classes = end == std::string_view::npos ? std::string_view() : classes.substr(end + 1);
    }
    return false;
}

int32_t kaapi_is_assignable(std::string_view kaapi_class, const HandleArg *object)
{
    int32_t result = 0;
    if (object == nullptr) {
        raise_null_argument("obj");
    } else if (object->handle != 0) {
        const StandinObject *source = live_object_or_raise(object->handle);
        result = source != nullptr && kaapi_assignable(kaapi_class, source->type_name) ? 1 : 0;
    }
    log_cast(kaapi_class, "btp_IsAssignable", object, result, 0);
    return result;
}

int32_t kaapi_type_of(std::string_view kaapi_class, clr_handle *type)
{
    if (type == nullptr) {
        raise_null_argument("type");
        return 0;
    }
    clr_type_id id = 0;
    for (std::size_t i = 0; i < std::size(kClassIds); ++i)
        if (kClassIds[i] == short_name(kaapi_class))
            id = kFirstClassId + static_cast<clr_type_id>(i);
    const clr_handle made = new_dotnet_object("System.Type", kSystemTypeTypeId,
                                              std::make_unique<SystemTypeValue>(std::string(kaapi_class), id), true);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    *type = made;
    return 1;
}

int32_t kaapi_cast(std::string_view kaapi_class, std::string_view method, const HandleArg *object,
                   clr_handle *result, bool throwing)
{
    int32_t code = CLR_CAST_FAILED;
    clr_handle out = 0;
    if (object == nullptr || result == nullptr) {
        raise_null_argument(object == nullptr ? "obj" : "result");
    } else if (object->handle == 0) {
        code = CLR_CAST_YES;  // null converts to any class, as a null result
    } else if (const StandinObject *source = live_object_or_raise(object->handle); source != nullptr) {
        if (kaapi_assignable(kaapi_class, source->type_name)) {
            out = new_handle_of(*source);
            code = out != 0 ? CLR_CAST_YES : CLR_CAST_FAILED;
        } else if (!throwing) {
            code = CLR_CAST_NO;
        } else {
            raise_dotnet_exception("System.InvalidCastException", "Unable to cast object of type '" +
                                                                      std::string(source->type_name) + "' to type '" +
                                                                      std::string(kaapi_class) + "'.");
        }
    }
    if (code != CLR_CAST_FAILED)
        *result = out;
    log_cast(kaapi_class, method, object, code, out);
    return code;
}

int32_t kaapi_reinterpret(std::string_view kaapi_class, clr_handle object, clr_handle *result)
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
        if (kaapi_assignable(kaapi_class, source->type_name)) {
            out = new_handle_of(*source);
            if (out == 0)
                code = 0;
        }
    }
    if (code != 0)
        *result = out;
    const HandleArg argument = {HANDLE_KIND_OBJECT, object};
    log_cast(kaapi_class, "btp_ReInterpretObj", &argument, code, out);
    return code;
}

void raise_not_implemented()
{
    raise_dotnet_exception("System.NotImplementedException", "The method or operation is not implemented.");
}

}  // namespace standin
