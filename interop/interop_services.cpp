#include "interop/interop_services.hpp"

#include <Python.h>

#include <optional>
#include <string>

#include "api/string_array.hpp"
#include "host/clr_host.hpp"
#include "host/exchange_host.hpp"
#include "host/object_host.hpp"
#include "interop/callbacks.hpp"
#include "interop/clr_call.hpp"
#include "interop/service_tables.hpp"

namespace kalvero {

namespace {

// Host texts are narrow UTF-8, or paths that may not be: never let the decoding hide the failure.
int raise_type_error(const std::string &text) noexcept
{
    PyObject *message = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
    if (message != nullptr) {
        PyErr_SetObject(PyExc_TypeError, message);
        Py_DECREF(message);
    }
    return -1;
}

}  // namespace

int start_interop_services(const char *assembly)
{
    const ClrHostRequest request = get_clr_host(false, u"kalvero", std::nullopt, std::nullopt);
    if (request.host == nullptr)
        return raise_type_error(request.error);
    if (!bind_exchange_host(assembly))
        return raise_type_error(exchange_host_error());

    // The order is part of the contract with the interop assembly. A .NET failure arrives as a
    // pending error: the first one ends the start, before a later call can replace it.
    const ExchangeHost &host = exchange_host_table;
    if (clr_call(host.SetExceptionCallback, raise_proxy_error).failed ||
        clr_call(host.SetCatchAndClearErrorCallback, catch_and_clear_error).failed ||
        clr_call(host.SetU16StrBuilderCallback, build_u16_string).failed ||
        clr_call(host.SetPyStrBuilderCallback, build_py_str).failed ||
        clr_call(host.SetPyUnraisableStrBuilderCallback, build_py_str_unraisable).failed ||
        clr_call(host.SetPyObjApiCallbacks, py_obj_api_callbacks()).failed ||
        clr_call(host.SetPyStaticCallbacks, get_py_static_callbacks()).failed ||
        clr_call(host.SetPyGenericCallbacks, generic_callback_table()).failed ||
        clr_call(host.SetPyBytesBuilderCallback, build_py_bytearray).failed || clr_call(host.InitServices).failed)
        return -1;

    get_object_host();
    if (object_host_failed())
        return raise_type_error(object_host_error());
    return 0;
}

}  // namespace kalvero
