#include "interop/type_registry.hpp"

#include <Python.h>

#include "host/exchange_host.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

// The object's .NET full type name, made by the module's build_u16_string; ours to release.
NativeU16StringPtr ask_type_name(clr_handle handle)
{
    return NativeU16StringPtr(exchange_call::GetTypeName(handle));
}

}  // namespace

TypeRegistry &type_registry() noexcept
{
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry_register(TypeRegistry &registry, std::u16string_view name, PyTypeObject *type) noexcept
{
    return registry.register_type(name, type);
}

bool TypeRegistry_find(const TypeRegistry &registry, std::u16string_view name, PyTypeObject **type) noexcept
{
    PyTypeObject *found = registry.find(name);
    if (found == nullptr)
        return false;
    *type = found;
    return true;
}

bool register_api_class(const char *class_name, PyTypeObject *type) noexcept
{
    bool registered = false;
    try {
        // Class names are ASCII identifiers.
        std::u16string name = u"Kalvero.";
        for (const char *c = class_name; *c != '\0'; ++c)
            name += static_cast<char16_t>(static_cast<unsigned char>(*c));
        registered = TypeRegistry_register(type_registry(), name, type);
    } catch (const std::bad_alloc &) {
    }
    if (!registered) {
        PyErr_NoMemory();
        raise_type_member_init_error(kTypeNotAdded, "_kalvero", type->tp_name);
    }
    return registered;
}

PyTypeObject *find_type_by_handle(clr_handle handle, clr_type_id type_id)
{
    return type_registry().find_by_handle(handle, type_id, ask_type_name);
}

PyTypeObject *find_type_by_ref(const TypedHandle *typed)
{
    return type_registry().find_by_ref(*typed, ask_type_name);
}

}  // namespace kalvero
