// The fixed names of the .NET side as the host and its binders use them.
#pragma once

#include <string_view>

namespace kalvero {

inline constexpr std::u16string_view wrapper_file_name = u"kalvero.embed.coreclrwrap.so";
inline constexpr std::u16string_view wrapper_debug_file_name = u"kalvero.embed.coreclrwrap.debug.so";
inline constexpr std::u16string_view runtime_file_name = u"libcoreclr.so";

inline constexpr const char *clr_domain_name = "KalveroCLRHostDomain";

// Each is followed by an underscore and the suffix the caller of get_clr_host gives.
inline constexpr std::u16string_view netcore_dir_variable_prefix = u"NETCORE_WRAPPER_NETCORE_DIR";
inline constexpr std::u16string_view assembly_dir_variable_prefix = u"NETCORE_WRAPPER_ASSEMBLY_DIR";
inline constexpr std::u16string_view trace_variable = u"COREHOST_TRACE";

// Assembly subfolder that always comes last in the assembly folder list.
inline constexpr std::u16string_view last_assembly_folder = u"lumbra";
inline constexpr std::u16string_view debug_folder = u"debug";

inline constexpr const char *interop_assembly_name = "TmxInterop.Kalvero";
inline constexpr const char *exchange_host_type_name = "Kalvero.Tamrix.Interop.ExchangeHost";
inline constexpr const char *object_host_type_name = "Kalvero.Tamrix.Interop.ObjectHost";

} // namespace kalvero
