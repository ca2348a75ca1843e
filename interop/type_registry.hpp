// The registry of .NET full type names: which Python type stands for a .NET object that comes back
// with only a handle and a type id. Names are registered during the import; at run time the
// object's name is asked of .NET and the answer cached by type id, in one of two caches:
//   by_id_handle remembers found types only (an unregistered id is asked again every time);
//   by_id_ref remembers misses too, so .NET is asked at most once per id.
// Each cache has its own mutex, held only around one look-up or one insert, never across the
// call into .NET; the name map is written during the import and read without a lock afterwards.
//
// No Python here: the logic is a template over the type pointer and the way .NET is asked, so
// that it can be tested without an interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "host/interop_contract.h"
#include "interop/native_string.hpp"

struct _typeobject;  // CPython's PyTypeObject

namespace kalvero {

// 32-bit FNV-1a over a key's bytes: a name's UTF-16 code units in little-endian order, a type id's
// four bytes from the least significant.
struct Fnv1aHash {
    using is_transparent = void;

    static constexpr std::uint32_t mix(std::uint32_t hash, std::uint8_t byte) noexcept
    {
        return (hash ^ byte) * 16777619u;
    }
    std::size_t operator()(std::u16string_view name) const noexcept
    {
        std::uint32_t hash = 2166136261u;
        for (const char16_t unit : name) {
            hash = mix(hash, static_cast<std::uint8_t>(unit & 0xFF));
            hash = mix(hash, static_cast<std::uint8_t>(unit >> 8));
        }
        return hash;
    }
    std::size_t operator()(clr_type_id id) const noexcept
    {
        std::uint32_t hash = 2166136261u;
        for (int shift = 0; shift < 32; shift += 8)
            hash = mix(hash, static_cast<std::uint8_t>(id >> shift));
        return hash;
    }
};

template <class Type>
class BasicTypeRegistry {
public:
    // A second registration of a name replaces its type. False when memory ran out (the name is
    // then not registered).
    bool register_type(std::u16string_view name, Type *type) noexcept
    {
        try {
            by_name_.insert_or_assign(std::u16string(name), type);
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }

    // The type of exactly this name (case and length included), or null.
    Type *find(std::u16string_view name) const noexcept
    {
        const auto found = by_name_.find(name);
        return found != by_name_.end() ? found->second : nullptr;
    }

    // ask_name(handle) gives the object's .NET full type name as an owning pointer to a
    // NativeU16String (null when .NET gave none); it is released before anything is stored.
    template <class AskName>
    Type *find_by_handle(clr_handle handle, clr_type_id type_id, AskName &&ask_name)
    {
        Type *cached = nullptr;
        if (look_up(lock_handle_, by_id_handle_, type_id, cached))
            return cached;
        Type *type = ask(handle, ask_name);
        if (type != nullptr)
            store(lock_handle_, by_id_handle_, type_id, type);
        return type;
    }

    template <class AskName>
    Type *find_by_ref(const TypedHandle &typed, AskName &&ask_name)
    {
        Type *cached = nullptr;
        if (look_up(lock_ref_, by_id_ref_, typed.type_id, cached))
            return cached;
        // A null name counts as a name that is not registered: remembered like any other miss.
        Type *type = ask(typed.handle, ask_name);
        store(lock_ref_, by_id_ref_, typed.type_id, type);
        return type;
    }

private:
    using IdMap = std::unordered_map<clr_type_id, Type *, Fnv1aHash>;

    template <class AskName>
    Type *ask(clr_handle handle, AskName &ask_name)
    {
        auto name = ask_name(handle);
        Type *type = name ? find(name->text) : nullptr;
        name = {};
        return type;
    }

    static bool look_up(std::mutex &lock, const IdMap &map, clr_type_id id, Type *&type) noexcept
    {
        try {
            const std::lock_guard guard(lock);
            const auto found = map.find(id);
            if (found == map.end())
                return false;
            type = found->second;
            return true;
        } catch (const std::system_error &) {
            return false;  // a lock that cannot be taken costs a question, nothing more
        }
    }

    // The later of two stores of one id replaces the earlier; both answers are the same.
    static void store(std::mutex &lock, IdMap &map, clr_type_id id, Type *type) noexcept
    {
        try {
            const std::lock_guard guard(lock);
            map.insert_or_assign(id, type);
        } catch (const std::exception &) {
            // No memory or no lock: the answer is only not remembered.
        }
    }

    std::unordered_map<std::u16string, Type *, Fnv1aHash, std::equal_to<>> by_name_;
    IdMap by_id_handle_;
    IdMap by_id_ref_;
    std::mutex lock_handle_;
    std::mutex lock_ref_;
};

// The process's registry of Python types, made at its first use (module creation). It holds plain
// pointers to static types and counts no references.
using TypeRegistry = BasicTypeRegistry<_typeobject>;

TypeRegistry &type_registry() noexcept;

bool TypeRegistry_register(TypeRegistry &registry, std::u16string_view name, _typeobject *type) noexcept;
// True and *type when the name is registered; false, *type untouched, otherwise.
bool TypeRegistry_find(const TypeRegistry &registry, std::u16string_view name, _typeobject **type) noexcept;

// Registers an API class under "Kalvero." and its name; false with ImportError pending.
bool register_api_class(const char *class_name, _typeobject *type) noexcept;

// The type registered for an object's run-time type, or null; they raise and clear nothing, but
// a failed GetTypeName leaves its .NET error pending. find_type_by_handle serves the
// wrap-by-type-id services; find_type_by_ref the callers that fall back on a requested type.
_typeobject *find_type_by_handle(clr_handle handle, clr_type_id type_id);
_typeobject *find_type_by_ref(const TypedHandle *typed);

}  // namespace kalvero
