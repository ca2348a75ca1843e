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

    // The option classes that only the converters take.
    TmxCs_Constructor new_html_options = nullptr;
    TmxCs_Constructor new_svg_options = nullptr;
    TmxCs_Constructor new_tiff_options = nullptr;

    // Every converter class's `call_NNN_Process`, by class and overload; each caller knows the
    // form of the ones it calls.
    void *process[9][4] = {};
};

// The converter classes, in the order of Delegates::process.
enum ConverterClass : int {
    kConverter, kMerger, kTextExtractor, kToHtml, kToJpeg, kToPdf, kToPng, kToSvg, kToTiff,
};

// A converter's delegate of the form `Function`.
template <class Function>
Function process_delegate(int converter, int overload);

// The process's one set, filled by bind_delegates.
extern Delegates delegates;

template <class Function>
Function process_delegate(int converter, int overload)
{
    return reinterpret_cast<Function>(delegates.process[converter][overload]);
}

// Binds every field; false with the first failure in `error`. Call it after `import kalvero`.
bool bind_delegates(std::string &error);

}  // namespace bench
