#include "bench/native/bench_delegates.hpp"

#include <iterator>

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

// The overloads of each converter class, in the order of ConverterClass.
struct ConverterOverloads {
    const char *net_class;
    int count;
};

constexpr ConverterOverloads converter_overloads[] = {
    {"TmxNs_Kalvero.TmxCs_Presenta_799BF945", 3}, {"TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF", 1},
    {text_extractor_class, 2},                    {"TmxNs_Kalvero.TmxCs_Presenta_47CD11CC", 4},
    {jpeg_converter_class, 3},                    {pdf_converter_class, 4},
    {"TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6", 3}, {"TmxNs_Kalvero.TmxCs_Presenta_00EC9A47", 3},
    {"TmxNs_Kalvero.TmxCs_Presenta_8F37997F", 3},
};

bool bind_converters(Delegates &d, std::string &error)
{
    if (!bind_delegate(&d.new_html_options, "TmxNs_Kalvero.TmxCs_HtmlConv_4A3A5C31", "ctor_000_HtmlConverterOptions",
                       error) ||
        !bind_delegate(&d.new_svg_options, "TmxNs_Kalvero.TmxCs_SvgConve_2D74E82E", "ctor_000_SvgConverterOptions",
                       error) ||
        !bind_delegate(&d.new_tiff_options, "TmxNs_Kalvero.TmxCs_TiffConv_02CA7965", "ctor_000_TiffConverterOptions",
                       error))
        return false;
    for (int converter = 0; converter < static_cast<int>(std::size(converter_overloads)); ++converter) {
        for (int overload = 0; overload < converter_overloads[converter].count; ++overload) {
            const std::string method = "call_00" + std::to_string(overload) + "_Process";
            if (!bind_delegate(&d.process[converter][overload], converter_overloads[converter].net_class,
                               method.c_str(), error))
                return false;
        }
    }
    return true;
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
