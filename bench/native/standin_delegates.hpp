// The .NET entry points the benchmark bindings call: the very function pointers the module binds,
// asked of the wrapper library that `import kalvero` loaded, by the same .NET names.
#pragma once

#include <string>

#include "host/interop_contract.h"

namespace bench {

inline constexpr const char *interop_assembly = "TmxInterop.Kalvero";
inline constexpr const char *exchange_host = "Kalvero.Tamrix.Interop.ExchangeHost";
inline constexpr const char *object_host = "Kalvero.Tamrix.Interop.ObjectHost";
inline constexpr const char *converter_options_class = "TmxNs_Kalvero.TmxCs_Converte_97377DD6";
inline constexpr const char *handout_view_options_class = "TmxNs_Kalvero.TmxCs_HandoutV_9FA8FB97";
inline constexpr const char *image_converter_options_class = "TmxNs_Kalvero.TmxCs_ImageCon_10AD587E";
inline constexpr const char *pdf_converter_options_class = "TmxNs_Kalvero.TmxCs_PdfConve_9DD6FDCC";
inline constexpr const char *jpeg_converter_class = "TmxNs_Kalvero.TmxCs_Presenta_E2293843";
inline constexpr const char *pdf_converter_class = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C";
inline constexpr const char *text_extractor_class = "TmxNs_Kalvero.TmxCs_Presenta_245C4208";
inline constexpr const char *merger_class = "TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF";

// The delegate of `type`::`method` in the interop assembly, or null with the reason in `error`.
// Uses the wrapper library already loaded in the process; never loads one.
void *standin_delegate(const char *type, const char *method, std::string &error);

// Fills `*slot` with the delegate; false with `error` set when it cannot.
template <class Function>
bool bind_delegate(Function *slot, const char *type, const char *method, std::string &error)
{
    *slot = reinterpret_cast<Function>(standin_delegate(type, method, error));
    return *slot != nullptr;
}

}  // namespace bench
