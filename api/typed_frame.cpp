#include "api/typed_frame.hpp"

#include <new>

#include "interop/interop_readiness.hpp"
#include "interop/interop_tables.hpp"

namespace kalvero {

namespace {

GeneratedReadiness failed_on(const std::string &message, bool base_failed) noexcept
{
    GeneratedReadiness readiness;
    readiness.failed = true;
    readiness.base_failed = base_failed;
    try {
        readiness.message = message;
    } catch (const std::bad_alloc &) {
        // The failure is what counts; the text only explains it.
    }
    return readiness;
}

}  // namespace

GeneratedReadiness typed_array_readiness(const GeneratedTableHead &own, EnumerableTable enumerable) noexcept
{
    if (own.failed)
        return failed_on(own.message, false);
    std::string text;
    if (ArrayWrapper_ready_message(&text))
        return failed_on(text, true);
    const GeneratedTableHead &table = enumerable();
    if (table.failed)
        return failed_on(table.message, true);
    return {};
}

GeneratedReadiness typed_enumerator_readiness(const GeneratedTableHead &own) noexcept
{
    if (own.failed)
        return failed_on(own.message, false);
    std::string text;
    if (KaApiDisposable_error_message(&text))
        return failed_on(text, true);
    return {};
}

PyObject *typed_enumerator_cast_as(KaApi_btp_Cast cast_as, PyTypeObject *type, PyObject *object) noexcept
{
    HandleArg argument = {0, 0};
    if (!convert_to_handle(object, &argument))
        return make_cast_result(CLR_CAST_NO, nullptr);
    clr_handle out = 0;
    const int32_t rc = cast_as(&argument, &out);
    return cast_outcome("btp_CastAs", type, rc, out);
}

}  // namespace kalvero
