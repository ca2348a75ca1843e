// The classes of the assembly, each defined in its own file and listed in dotnet_classes.cpp.
#pragma once

#include "standin/interop/dotnet_class.h"

namespace standin {

extern const DotnetClass exchange_host_class;
extern const DotnetClass object_host_class;
extern const DotnetClass kaapi_array_list_class;
extern const DotnetClass kaapi_array_class;
extern const DotnetClass kaapi_collection_base_class;
extern const DotnetClass kaapi_read_only_collection_base_class;
extern const DotnetClass kaapi_disposable_class;
extern const DotnetClass kaapi_cnt_collection_class;
extern const DotnetClass kaapi_cnt_list_class;
extern const DotnetClass kaapi_enumerator_class;
extern const DotnetClass kaapi_enumerable_class;
extern const DotnetClass kaapi_stream_class;
extern const DotnetClass generic_string_array_class;
extern const DotnetClass generic_slide_text_array_class;
extern const DotnetClass generic_slide_text_enumerable_class;
extern const DotnetClass generic_slide_text_enumerator_class;
// The generated wrapper classes TmxNs_Kalvero.TmxCs_*: the enumerations (generated_enums.cpp),
// then the classes (generated_options.cpp, generated_converters.cpp).
extern const DotnetClass tmxcs_black_white_conversion_mode_class;
extern const DotnetClass tmxcs_comments_positions_class;
extern const DotnetClass tmxcs_convert_format_class;
extern const DotnetClass tmxcs_handout_view_type_class;
extern const DotnetClass tmxcs_image_pixel_format_class;
extern const DotnetClass tmxcs_notes_positions_class;
extern const DotnetClass tmxcs_pdf_compliance_level_class;
extern const DotnetClass tmxcs_pictures_compression_level_class;
extern const DotnetClass tmxcs_text_extraction_mode_class;
extern const DotnetClass tmxcs_tiff_compression_types_class;
extern const DotnetClass tmxcs_converter_options_class;
extern const DotnetClass tmxcs_handout_view_options_class;
extern const DotnetClass tmxcs_html_converter_options_class;
extern const DotnetClass tmxcs_image_converter_options_class;
extern const DotnetClass tmxcs_notes_comments_view_options_class;
extern const DotnetClass tmxcs_pdf_converter_options_class;
extern const DotnetClass tmxcs_presentation_converter_class;
extern const DotnetClass tmxcs_presentation_merger_class;
extern const DotnetClass tmxcs_presentation_text_extractor_class;
extern const DotnetClass tmxcs_presentation_to_html_converter_class;
extern const DotnetClass tmxcs_presentation_to_jpeg_converter_class;
extern const DotnetClass tmxcs_presentation_to_pdf_converter_class;
extern const DotnetClass tmxcs_presentation_to_png_converter_class;
extern const DotnetClass tmxcs_presentation_to_svg_converter_class;
extern const DotnetClass tmxcs_presentation_to_tiff_converter_class;
extern const DotnetClass tmxcs_slide_text_class;
extern const DotnetClass tmxcs_slides_view_options_class;
extern const DotnetClass tmxcs_svg_converter_options_class;
extern const DotnetClass tmxcs_tiff_converter_options_class;

}  // namespace standin
