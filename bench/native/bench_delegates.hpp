// Every delegate that the floor and the pybind11 peer call, bound once per module from the
// stand-in through the already loaded wrapper library.
#pragma once

#include <string>

#include "host/interop_contract.h"

namespace bench {

using ProcessNames2 = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *);
using ProcessName1 = void(KALVERO_CLR_CALL *)(const StringView *);
using ProcessNamesOptions = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *, clr_handle);
using ProcessStreams2 = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *);
using ProcessStreamsOptions = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *, clr_handle);
using ExtractFromName = clr_handle(KALVERO_CLR_CALL *)(const StringView *, int32_t);
using MergeNames = void(KALVERO_CLR_CALL *)(const StringArrayArg *, const StringView *);
using ExtractFromStream = clr_handle(KALVERO_CLR_CALL *)(const StreamArg *, int32_t);

struct Delegates {
    // Objects.
    ExchangeHost_FreeInstance free_instance = nullptr;
    ObjectHost_GetHash get_hash = nullptr;
    ObjectHost_IsEquals is_equal = nullptr;

    // Option objects.
    TmxCs_Constructor new_pdf_options = nullptr;
    TmxCs_Constructor new_image_options = nullptr;
    TmxCs_Constructor new_handout_view_options = nullptr;
    TmxCs_GetBool get_show_hidden_slides = nullptr;       // bool
    TmxCs_SetBool set_show_hidden_slides = nullptr;
    TmxCs_GetInt32 get_image_width = nullptr;             // int32
    TmxCs_SetInt32 set_image_width = nullptr;
    TmxCs_GetUInt8 get_jpeg_quality = nullptr;            // uint8
    TmxCs_SetUInt8 set_jpeg_quality = nullptr;
    TmxCs_GetSingle get_sufficient_resolution = nullptr;  // float32
    TmxCs_SetSingle set_sufficient_resolution = nullptr;
    TmxCs_GetString get_password = nullptr;               // string
    TmxCs_SetString set_password = nullptr;
    TmxCs_GetInt32 get_compliance_level = nullptr;        // enumeration
    TmxCs_SetInt32 set_compliance_level = nullptr;
    TmxCs_GetObject get_slides_view_options = nullptr;    // class instance
    TmxCs_SetObject set_slides_view_options = nullptr;

    // Converters, in overload order.
    ProcessNames2 pdf_names = nullptr;
    ProcessNamesOptions pdf_names_options = nullptr;
    ProcessStreams2 pdf_streams = nullptr;
    ProcessStreamsOptions pdf_streams_options = nullptr;
    ProcessName1 jpeg_name = nullptr;
    ProcessNames2 jpeg_names = nullptr;
    ProcessNamesOptions jpeg_names_options = nullptr;
    ExtractFromName extract_from_name = nullptr;
    ExtractFromStream extract_from_stream = nullptr;
    MergeNames merge_names = nullptr;
};

// The process's one set, filled by bind_delegates.
extern Delegates delegates;

// Binds every field; false with the first failure in `error`. Call it after `import kalvero`.
bool bind_delegates(std::string &error);

}  // namespace bench
