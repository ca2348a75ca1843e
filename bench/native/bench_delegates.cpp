#include "bench/native/bench_delegates.hpp"

#include "bench/native/standin_delegates.hpp"

namespace bench {

Delegates delegates;

namespace {

bool bind_objects(Delegates &d, std::string &error)
{
    return bind_delegate(&d.free_instance, exchange_host, "FreeInstance", error) &&
           bind_delegate(&d.get_hash, object_host, "GetHashOfObj", error) &&
           bind_delegate(&d.is_equal, object_host, "IsEqualsOfObj", error);
}

bool bind_options(Delegates &d, std::string &error)
{
    const char *pdf = pdf_converter_options_class;
    return bind_delegate(&d.new_pdf_options, pdf, "ctor_000_PdfConverterOptions", error) &&
           bind_delegate(&d.new_image_options, image_converter_options_class, "ctor_000_ImageConverterOptions",
                         error) &&
           bind_delegate(&d.new_handout_view_options, handout_view_options_class, "ctor_000_HandoutViewOptions",
                         error) &&
           bind_delegate(&d.get_show_hidden_slides, pdf, "get_ShowHiddenSlides", error) &&
           bind_delegate(&d.set_show_hidden_slides, pdf, "set_ShowHiddenSlides", error) &&
           bind_delegate(&d.get_image_width, image_converter_options_class, "get_ImageWidth", error) &&
           bind_delegate(&d.set_image_width, image_converter_options_class, "set_ImageWidth", error) &&
           bind_delegate(&d.get_jpeg_quality, pdf, "get_JpegQuality", error) &&
           bind_delegate(&d.set_jpeg_quality, pdf, "set_JpegQuality", error) &&
           bind_delegate(&d.get_sufficient_resolution, pdf, "get_SufficientResolution", error) &&
           bind_delegate(&d.set_sufficient_resolution, pdf, "set_SufficientResolution", error) &&
           bind_delegate(&d.get_password, pdf, "get_Password", error) &&
           bind_delegate(&d.set_password, pdf, "set_Password", error) &&
           bind_delegate(&d.get_compliance_level, pdf, "get_ComplianceLevel", error) &&
           bind_delegate(&d.set_compliance_level, pdf, "set_ComplianceLevel", error) &&
           bind_delegate(&d.get_slides_view_options, converter_options_class, "get_SlidesViewOptions", error) &&
           bind_delegate(&d.set_slides_view_options, converter_options_class, "set_SlidesViewOptions", error);
}

bool bind_converters(Delegates &d, std::string &error)
{
    return bind_delegate(&d.pdf_names, pdf_converter_class, "call_000_Process", error) &&
           bind_delegate(&d.pdf_names_options, pdf_converter_class, "call_001_Process", error) &&
           bind_delegate(&d.pdf_streams, pdf_converter_class, "call_002_Process", error) &&
           bind_delegate(&d.pdf_streams_options, pdf_converter_class, "call_003_Process", error) &&
           bind_delegate(&d.jpeg_name, jpeg_converter_class, "call_000_Process", error) &&
           bind_delegate(&d.jpeg_names, jpeg_converter_class, "call_001_Process", error) &&
           bind_delegate(&d.jpeg_names_options, jpeg_converter_class, "call_002_Process", error) &&
           bind_delegate(&d.extract_from_name, text_extractor_class, "call_000_Process", error) &&
           bind_delegate(&d.extract_from_stream, text_extractor_class, "call_001_Process", error) &&
           bind_delegate(&d.merge_names, merger_class, "call_000_Process", error);
}

}  // namespace

bool bind_delegates(std::string &error)
{
    Delegates bound;
    if (!bind_objects(bound, error) || !bind_options(bound, error) || !bind_converters(bound, error))
        return false;
    delegates = bound;
    return true;
}

}  // namespace bench
