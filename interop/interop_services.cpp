#include "interop/interop_services.hpp"

#include <Python.h>

#include <optional>
#include <string>

#include "api/string_array.hpp"
#include "host/clr_host.hpp"
#include "host/exchange_host.hpp"
#include "host/object_host.hpp"
#include "interop/callbacks.hpp"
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

int start_interop_services(const char *assembly) noexcept
{
    const ClrHostRequest request = get_clr_host(false, u"kalvero", std::nullopt, std::nullopt);
    if (request.host == nullptr)
        return raise_type_error(request.error);
    if (!bind_exchange_host(assembly))
        return raise_type_error(exchange_host_error());

    // The order is part of the contract with the interop assembly.
    exchange_call::SetExceptionCallback(raise_proxy_error);
    exchange_call::SetCatchAndClearErrorCallback(catch_and_clear_error);
    exchange_call::SetU16StrBuilderCallback(build_u16_string);
    exchange_call::SetPyStrBuilderCallback(build_py_str);
    exchange_call::SetPyUnraisableStrBuilderCallback(build_py_str_unraisable);
    exchange_call::SetPyObjApiCallbacks(py_obj_api_callbacks());
    exchange_call::SetPyStaticCallbacks(get_py_static_callbacks());
    exchange_call::SetPyGenericCallbacks(generic_callback_table());
    exchange_call::SetPyBytesBuilderCallback(build_py_bytearray);
    exchange_call::InitServices();
    // A .NET failure during the registrations arrives as a pending error: going on would report
    // a broken start as a successful import.
    if (PyErr_Occurred() != nullptr)
        return -1;

    get_object_host();
    if (object_host_failed())
        return raise_type_error(object_host_error());
    return 0;
}

}  // namespace kalvero
