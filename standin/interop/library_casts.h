// The five cast methods (btp_*) of the generated wrapper classes of the library's classes. They
// decide by the .NET type name that the handle table records for an object: an object is
// assignable to a class when its type is the class or derives from it. A cast result is a new
// reference of the same object, owned by the caller.
#pragma once

#include "host/interop_contract.h"
#include "standin/interop/dotnet_class.h"
#include "standin/interop/library_classes.h"

namespace standin {

int32_t library_type_of(const LibraryClass &cls, clr_handle *type);
int32_t library_is_assignable(const LibraryClass &cls, clr_handle object);
// btp_CastTo (throwing: another object raises System.InvalidCastException; its argument comes as
// a HandleArg) and btp_CastAs (not throwing; a bare handle, so object is made here and not null).
int32_t library_cast(const LibraryClass &cls, const HandleArg *object, clr_handle *result, bool throwing);
int32_t library_reinterpret(const LibraryClass &cls, clr_handle object, clr_handle *result);

template <const LibraryClass &Class>
struct LibraryCasts {
    static int32_t type_of(clr_handle *type) { return library_type_of(Class, type); }
    static int32_t is_assignable(clr_handle object) { return library_is_assignable(Class, object); }
    static int32_t cast_to(const HandleArg *object, clr_handle *result)
    {
        return library_cast(Class, object, result, true);
    }
    static int32_t cast_as(clr_handle object, clr_handle *result)
    {
        const HandleArg argument = {HANDLE_KIND_OBJECT, object};
        return library_cast(Class, &argument, result, false);
    }
    static int32_t reinterpret_obj(clr_handle object, clr_handle *result)
    {
        return library_reinterpret(Class, object, result);
    }
};

// The five rows, in the order of every class table.
#define LIBRARY_CASTS(Wrapper, Class)                                                            \
    dotnet_method<Wrapper, "btp_TypeOf", LibraryCasts<Class>::type_of>(),                        \
        dotnet_method<Wrapper, "btp_CastTo", LibraryCasts<Class>::cast_to>(),                    \
        dotnet_method<Wrapper, "btp_ReInterpretObj", LibraryCasts<Class>::reinterpret_obj>(),    \
        dotnet_method<Wrapper, "btp_CastAs", LibraryCasts<Class>::cast_as>(),                    \
        dotnet_method<Wrapper, "btp_IsAssignable", LibraryCasts<Class>::is_assignable>()

}  // namespace standin
