// The get_ and set_ accessors of the library's properties, one instantiation per (class, .NET
// property name): the name is looked up in the class's description at compile time, and each
// accessor's shape must match the property's kind there.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "standin/interop/dotnet_class.h"
#include "standin/interop/library_classes.h"
#include "standin/interop/library_objects.h"

namespace standin {

// Raises System.ArgumentOutOfRangeException unless the property's setter accepts value.
bool accept_number(const PropertyDescription &property, double value);

// Raises System.ArgumentException for a view that cannot be read.
void raise_malformed_view();

template <std::size_t N>
constexpr std::string_view name_of(const DotnetName<N> &name)
{
    return std::string_view(name.text, N - 1);
}

template <const LibraryClass &Class, DotnetName NetName>
struct Accessor {
    static constexpr std::size_t index = property_index(Class, name_of(NetName));
    static_assert(index < Class.properties.size(), "the class has no property of that name");
    static constexpr const PropertyDescription &property = Class.properties[index];
    static constexpr std::size_t slot = first_slot(Class) + index;

    static PropertyValue *value_of_or_raise(clr_handle self, std::shared_ptr<LibraryObject> &holder)
    {
        holder = library_object_or_raise(self, Class);
        return holder != nullptr ? &holder->values[slot] : nullptr;
    }

    template <class T, ValueKind Kind>
    static T get_number(clr_handle self)
    {
        static_assert(property.kind == Kind, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        const PropertyValue *value = value_of_or_raise(self, holder);
        return value != nullptr ? static_cast<T>(value->number) : T{};
    }

    template <class T, ValueKind Kind>
    static void set_number(clr_handle self, T number)
    {
        static_assert(property.kind == Kind, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        PropertyValue *value = value_of_or_raise(self, holder);
        if (value != nullptr && accept_number(property, static_cast<double>(number)))
            value->number = number;
    }

    static uint8_t get_Bool(clr_handle self) { return get_number<uint8_t, ValueKind::Bool>(self); }
    static void set_Bool(clr_handle self, uint8_t v) { set_number<uint8_t, ValueKind::Bool>(self, v); }
    static uint8_t get_UInt8(clr_handle self) { return get_number<uint8_t, ValueKind::UInt8>(self); }
    static void set_UInt8(clr_handle self, uint8_t v) { set_number<uint8_t, ValueKind::UInt8>(self, v); }
    static int32_t get_Int32(clr_handle self) { return get_number<int32_t, ValueKind::Int32>(self); }
    static void set_Int32(clr_handle self, int32_t v) { set_number<int32_t, ValueKind::Int32>(self, v); }
    static uint32_t get_UInt32(clr_handle self) { return get_number<uint32_t, ValueKind::UInt32>(self); }
    static void set_UInt32(clr_handle self, uint32_t v) { set_number<uint32_t, ValueKind::UInt32>(self, v); }
    static int32_t get_Enum(clr_handle self) { return get_number<int32_t, ValueKind::Enum>(self); }
    static void set_Enum(clr_handle self, int32_t v) { set_number<int32_t, ValueKind::Enum>(self, v); }

    static float get_Single(clr_handle self)
    {
        static_assert(property.kind == ValueKind::Single, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        const PropertyValue *value = value_of_or_raise(self, holder);
        return value != nullptr ? value->single : 0.0f;
    }

    static void set_Single(clr_handle self, float single)
    {
        static_assert(property.kind == ValueKind::Single, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        PropertyValue *value = value_of_or_raise(self, holder);
        if (value != nullptr && accept_number(property, static_cast<double>(single)))
            value->single = single;
    }

    static py_object get_String(clr_handle self)
    {
        static_assert(property.kind == ValueKind::String, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        const PropertyValue *value = value_of_or_raise(self, holder);
        return value != nullptr ? new_py_string(value->string) : nullptr;
    }

    static void set_String(clr_handle self, const StringView *view)
    {
        static_assert(property.kind == ValueKind::String, "the accessor does not match the property's kind");
        if (view == nullptr) {
            raise_null_argument("value");
            return;
        }
        std::shared_ptr<LibraryObject> holder;
        PropertyValue *value = value_of_or_raise(self, holder);
        if (value == nullptr)
            return;
        bool malformed = false;
        std::optional<StoredString> string = read_string_view(*view, &malformed);
        if (malformed)
            raise_malformed_view();
        else
            value->string = std::move(string);
    }

    // A new reference for the caller, 0 for null.
    static clr_handle get_Object(clr_handle self)
    {
        static_assert(property.kind == ValueKind::Object, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        const PropertyValue *value = value_of_or_raise(self, holder);
        if (value == nullptr || value->object.get() == 0)
            return 0;
        return new_reference(value->object.get(), true);
    }

    // Keeps a reference of its own: the caller's handle stays the caller's.
    static void set_Object(clr_handle self, clr_handle target)
    {
        static_assert(property.kind == ValueKind::Object, "the accessor does not match the property's kind");
        std::shared_ptr<LibraryObject> holder;
        PropertyValue *value = value_of_or_raise(self, holder);
        if (value == nullptr)
            return;
        OwnedHandle kept;
        if (target != 0) {
            const StandinObject *object = live_object_or_raise(target);
            if (object == nullptr)
                return;
            if (!assignable_to(object->type_name, *property.target)) {
                raise_invalid_cast(object->type_name, property.target->net_name);
                return;
            }
            kept = OwnedHandle(new_reference(target, false));
            if (kept.get() == 0)
                return;
        }
        value->arrived = target;
        value->object = std::move(kept);
    }

    static void get_Color(clr_handle self, uint64_t *color)
    {
        static_assert(property.kind == ValueKind::Color, "the accessor does not match the property's kind");
        if (color == nullptr) {
            raise_null_argument("color");
            return;
        }
        std::shared_ptr<LibraryObject> holder;
        const PropertyValue *value = value_of_or_raise(self, holder);
        if (value != nullptr)
            std::memcpy(color, &value->color, sizeof value->color);
    }

    static void set_Color(clr_handle self, const uint64_t *color)
    {
        static_assert(property.kind == ValueKind::Color, "the accessor does not match the property's kind");
        if (color == nullptr) {
            raise_null_argument("color");
            return;
        }
        std::shared_ptr<LibraryObject> holder;
        PropertyValue *value = value_of_or_raise(self, holder);
        if (value != nullptr)
            std::memcpy(&value->color, color, sizeof value->color);
    }
};

// A new object with the defaults, for the caller.
template <const LibraryClass &Class>
clr_handle construct_library_object()
{
    return new_library_object(Class, std::make_shared<LibraryObject>(Class), true);
}

// The two rows of a property, or the one of a read-only property.
#define LIBRARY_PROPERTY(Wrapper, Class, Name, Kind)                                   \
    dotnet_method<Wrapper, "get_" #Name, Accessor<Class, #Name>::get_##Kind>(),         \
        dotnet_method<Wrapper, "set_" #Name, Accessor<Class, #Name>::set_##Kind>()
#define LIBRARY_READ_ONLY(Wrapper, Class, Name, Kind) \
    dotnet_method<Wrapper, "get_" #Name, Accessor<Class, #Name>::get_##Kind>()

}  // namespace standin
