#include "standin/interop/dotnet_classes.h"

namespace standin {

std::span<const DotnetClass *const> dotnet_classes()
{
    static const DotnetClass *const classes[] = {
        &exchange_host_class,
        &object_host_class,
        &kaapi_array_list_class,
        &kaapi_array_class,
        &kaapi_collection_base_class,
        &kaapi_read_only_collection_base_class,
        &kaapi_disposable_class,
        &kaapi_cnt_collection_class,
        &kaapi_cnt_list_class,
        &kaapi_enumerator_class,
        &kaapi_enumerable_class,
        &kaapi_stream_class,
        &generic_string_array_class,
        &generic_slide_text_array_class,
        &generic_slide_text_enumerable_class,
        &generic_slide_text_enumerator_class,
        &tmxcs_black_white_conversion_mode_class,
        &tmxcs_comments_positions_class,
        &tmxcs_convert_format_class,
        &tmxcs_handout_view_type_class,
        &tmxcs_image_pixel_format_class,
        &tmxcs_notes_positions_class,
        &tmxcs_pdf_compliance_level_class,
        &tmxcs_pictures_compression_level_class,
        &tmxcs_text_extraction_mode_class,
        &tmxcs_tiff_compression_types_class,
        &tmxcs_converter_options_class,
        &tmxcs_handout_view_options_class,
        &tmxcs_html_converter_options_class,
        &tmxcs_image_converter_options_class,
        &tmxcs_notes_comments_view_options_class,
        &tmxcs_pdf_converter_options_class,
        &tmxcs_presentation_converter_class,
        &tmxcs_presentation_merger_class,
        &tmxcs_presentation_text_extractor_class,
        &tmxcs_presentation_to_html_converter_class,
        &tmxcs_presentation_to_jpeg_converter_class,
        &tmxcs_presentation_to_pdf_converter_class,
        &tmxcs_presentation_to_png_converter_class,
        &tmxcs_presentation_to_svg_converter_class,
        &tmxcs_presentation_to_tiff_converter_class,
        &tmxcs_slide_text_class,
        &tmxcs_slides_view_options_class,
        &tmxcs_svg_converter_options_class,
        &tmxcs_tiff_converter_options_class,
    };
    return classes;
}

}  // namespace standin
