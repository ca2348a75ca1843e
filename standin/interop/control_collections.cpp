// The control API of the stand-in collections: make one from a Python list, wrap a handle as the
// module would, and read the .NET texts of a collection's items. Everything reaches Python through
// the service tables the module registered.
#include <string>
#include <vector>

#include "standin/interop/control_results.h"
#include "standin/interop/dotnet_class.h"
#include "standin/interop/net_collections.h"
#include "standin/interop/registered_callbacks.h"

using namespace standin;

#define CONTROL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const PyStaticCallbacks *services_or_raise()
{
    const PyStaticCallbacks *services = registered().static_callbacks;
    if (services == nullptr)
        raise_dotnet_exception("System.InvalidOperationException", "No service tables are registered.");
    return services;
}

clr_handle new_collection_of(const char *kind, py_object items)
{
    const PyStaticCallbacks *services = services_or_raise();
    if (services == nullptr)
        return 0;
    const auto parsed = collection_kind(kind != nullptr ? kind : "");
    if (!parsed) {
        raise_dotnet_exception("System.ArgumentException", "Unknown collection kind. (Parameter 'kind')");
        return 0;
    }
    const int32_t count = services->lists->list_length32(items);
    if (count < 0)
        return 0;
    std::vector<NetValue> values(count);
    for (int32_t i = 0; i < count; ++i) {
        Variant variant = {VARIANT_NONE, 0};
        if (services->list_items->list_get_item(items, i, &variant) != PY_STATUS_OK ||
            !read_variant(variant, &values[i]))
            return 0;
    }
    return new_collection(*parsed, std::move(values));
}

py_object texts_of(clr_handle handle)
{
    const PyStaticCallbacks *services = services_or_raise();
    auto collection = services != nullptr ? collection_or_raise(handle) : nullptr;
    if (collection == nullptr)
        return nullptr;
    // Every text is made before the list, whose slots must all be filled before Python sees it.
    std::vector<OwnedPyObject> texts;
    texts.reserve(collection->items.size());
    for (const NetValue &value : collection->items) {
        texts.emplace_back(make_py_str(net_value_text(value)));
        if (texts.back().get() == nullptr)
            return nullptr;
    }
    py_object list = nullptr;
    py_object *slots = services->lists->new_list32(static_cast<int32_t>(texts.size()), &list);
    if (list == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i)
        services->list_items->store_item(slots, static_cast<int32_t>(i), texts[i].release());
    return list;
}

py_object wrap(clr_handle handle)
{
    const PyStaticCallbacks *services = services_or_raise();
    const StandinObject *object = attached_runtime() != nullptr ? attached_runtime()->find_object(handle) : nullptr;
    if (services == nullptr || object == nullptr) {
        if (services != nullptr)
            live_object_or_raise(handle);
        return nullptr;
    }
    return services->from_net_values->make_wrapper_by_type_id(handle, object->type_id);
}

}  // namespace

// A new collection owned by the caller, or 0 with the Python error pending.
CONTROL_EXPORT clr_handle standin_control_new_collection(const char *kind, py_object items)
{
    try {
        return new_collection_of(kind, items);
    } catch (...) {
        raise_internal_failure("standin_control", "new_collection");
        return 0;
    }
}

// The module's wrapper of the handle, which it consumes, by make_wrapper_by_type_id.
CONTROL_EXPORT py_object standin_control_wrap(clr_handle handle)
{
    return control_result("wrap", [&] { return wrap(handle); });
}

// A new list of the .NET texts of the collection's items, in order.
CONTROL_EXPORT py_object standin_control_collection_texts(clr_handle handle)
{
    return control_result("collection_texts", [&] { return texts_of(handle); });
}
