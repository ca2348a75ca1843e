// The generated wrapper classes of the nine converter classes: each call_NNN_Process overload in
// try order, then btp_TypeOf. Behind them the presentation library reads its inputs and writes
// the record of what reached it; how is told in standin/README.md ("Conversions").
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "standin/interop/conversion_record.h"
#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_streams.h"
#include "standin/interop/library_accessors.h"
#include "standin/interop/library_casts.h"
#include "standin/interop/presentation_library.h"
#include "standin/interop/registered_callbacks.h"
#include "standin/interop/string_arrays.h"
#include "standin/interop/slide_texts.h"
#include "standin/runtime/event_log.h"

namespace standin {
namespace {

struct ConverterDescription {
    const LibraryClass &cls;
    std::string_view format;
    const LibraryClass *options;
    std::u32string_view extension;  // of the output beside the input
};

constexpr ConverterDescription kConverter = {kPresentationConverter, "pptx", nullptr, U""};
constexpr ConverterDescription kMerger = {kPresentationMerger, "kpres", nullptr, U""};
constexpr ConverterDescription kTextExtractor = {kPresentationTextExtractor, "", nullptr, U""};
constexpr ConverterDescription kToHtml = {kPresentationToHtmlConverter, "html", &kHtmlConverterOptions, U".html"};
constexpr ConverterDescription kToJpeg = {kPresentationToJpegConverter, "jpeg", &kImageConverterOptions, U".jpeg"};
constexpr ConverterDescription kToPdf = {kPresentationToPdfConverter, "pdf", &kPdfConverterOptions, U".pdf"};
constexpr ConverterDescription kToPng = {kPresentationToPngConverter, "png", &kImageConverterOptions, U".png"};
constexpr ConverterDescription kToSvg = {kPresentationToSvgConverter, "svg", &kSvgConverterOptions, U".svg"};
constexpr ConverterDescription kToTiff = {kPresentationToTiffConverter, "tiff", &kTiffConverterOptions, U".tiff"};

// ---- Arguments as they arrived ---------------------------------------------------------------

using Argument = std::pair<std::string_view, std::u32string>;

void log_process(const ConverterDescription &converter, std::string_view overload, std::initializer_list<Argument> arguments)
{
    std::vector<std::string> texts;
    for (const Argument &argument : arguments)
        texts.push_back(utf8_of(argument.second));
    std::vector<LogField> fields = {{"class", converter.cls.short_name()}, {"overload", overload}};
    std::size_t i = 0;
    for (const Argument &argument : arguments)
        fields.push_back({argument.first, texts[i++]});
    log_event("interop", "process", fields);
}

std::u32string ascii(const std::string &text)
{
    return std::u32string(text.begin(), text.end());
}

std::u32string number_text(std::string_view prefix, long long number)
{
    return ascii(std::string(prefix) + std::to_string(number));
}

std::u32string stream_text(const StreamArg *stream)
{
    if (stream == nullptr)
        return U"none";
    if (stream->kind == STREAM_ARG_HANDLE)
        return number_text("stream:0:", static_cast<long long>(stream->value));
    return number_text("stream:", stream->kind);
}

std::u32string names_text(const StringArrayArg *names)
{
    if (names == nullptr)
        return U"none";
    if (names->kind == STRING_ARRAY_ARG_HANDLE)
        return number_text("names:0:", static_cast<long long>(names->value));
    return number_text("names:", names->kind);
}

std::u32string enum_text(int32_t value)
{
    return number_text("enum:", value);
}

std::u32string object_text(clr_handle handle)
{
    return number_text("object:", static_cast<long long>(handle));
}

std::string convert_format_name(int32_t value)
{
    static constexpr std::string_view kNames[] = {"ppt", "pptx", "pptm", "pps", "ppsx", "ppsm", "pot",
                                                  "potx", "potm", "odp", "otp", "fodp", "xml"};
    if (value >= 0 && static_cast<std::size_t>(value) < std::size(kNames))
        return std::string(kNames[value]);
    return std::to_string(value);
}

// A string argument; nullopt after raising (a malformed view).
bool read_string(const StringView *view, std::optional<StoredString> *string)
{
    bool malformed = false;
    *string = view != nullptr ? read_string_view(*view, &malformed) : std::nullopt;
    if (malformed)
        raise_malformed_view();
    return !malformed;
}

// Null and malformed streams raise.
bool stream_present(const StreamArg *stream, std::string_view parameter)
{
    if (stream == nullptr || (stream->kind == STREAM_ARG_HANDLE && stream->value == 0)) {
        raise_null_argument(parameter);
        return false;
    }
    if (stream->kind != STREAM_ARG_HANDLE && stream->kind != STREAM_ARG_PYTHON_FILE) {
        raise_dotnet_exception("System.ArgumentException",
                               "The stream argument is malformed. (Parameter '" + std::string(parameter) + "')");
        return false;
    }
    return true;
}

// ---- The merger's list of names, read through the module's generic callbacks -----------------

using ListItemAsString = int32_t(KALVERO_CLR_CALL *)(py_object, int32_t, StringView *);
using SequenceItemAsString = int32_t(KALVERO_CLR_CALL *)(py_object, int32_t, py_object *, StringView *);

// Entry index of the table: each entry points to a group holding one function; a null entry ends it.
template <class Function>
Function generic_callback(std::size_t index)
{
    const auto *table = reinterpret_cast<const void *const *>(registered().generic_callbacks);
    for (std::size_t i = 0; table != nullptr && i <= index; ++i)
        if (table[i] == nullptr)
            return nullptr;
    return table != nullptr ? *static_cast<const Function *>(table[index]) : nullptr;
}

// Exactly as many items as the list or sequence says it has, counted with the list services; any
// failure (an item that is not a str, a sequence failing part-way) leaves the module's error
// pending and gives false.
bool read_name_list(const StringArrayArg &names, std::vector<std::optional<StoredString>> *items)
{
    if (names.kind == STRING_ARRAY_ARG_HANDLE)
        return string_array_elements(names.value, items);
    if (names.kind != STRING_ARRAY_ARG_LIST && names.kind != STRING_ARRAY_ARG_SEQUENCE) {
        raise_dotnet_exception("System.ArgumentException",
                               "The name list argument is malformed. (Parameter 'inputFileNames')");
        return false;
    }
    const RegisteredCallbacks &callbacks = registered();
    const auto list_item = generic_callback<ListItemAsString>(0);
    const auto sequence_item = generic_callback<SequenceItemAsString>(1);
    const PyStaticCallbacks *tables = callbacks.static_callbacks;
    if (list_item == nullptr || sequence_item == nullptr || tables == nullptr || tables->lists == nullptr ||
        callbacks.obj_api == nullptr || callbacks.obj_api->decref_object == nullptr) {
        raise_dotnet_exception("System.InvalidOperationException", "The generic callbacks are not registered.");
        return false;
    }
    const auto object = reinterpret_cast<py_object>(names.value);
    const bool is_list = names.kind == STRING_ARRAY_ARG_LIST;
    const int32_t count = is_list ? tables->lists->list_length32(object) : tables->lists->sequence_length32(object);
    if (count < 0)
        return false;
    for (int32_t index = 0; index < count; ++index) {
        StringView view = {-1, 0, nullptr};
        py_object item = nullptr;
        const int32_t status = is_list ? list_item(object, index, &view) : sequence_item(object, index, &item, &view);
        if (status != PY_STATUS_OK)
            return false;
        bool malformed = false;
        std::optional<StoredString> name = read_string_view(view, &malformed);
        if (item != nullptr)
            callbacks.obj_api->decref_object(item);
        if (malformed) {
            raise_malformed_view();
            return false;
        }
        items->push_back(std::move(name));
    }
    return true;
}

// ---- One conversion --------------------------------------------------------------------------

class Conversion {
public:
    Conversion(const ConverterDescription &converter, std::string_view overload) : converter_(converter)
    {
        record.class_name = converter.cls.short_name();
        record.overload = overload;
        record.format = converter.format;
    }

    bool input(const std::optional<StoredString> &name, std::string_view parameter)
    {
        std::optional<FileName> file = file_name_argument(name, parameter);
        if (!file)
            return false;
        record.inputs.push_back(file->points);
        inputs_.push_back(std::move(*file));
        return true;
    }

    bool input(const StringView *view)
    {
        std::optional<StoredString> name;
        return read_string(view, &name) && input(name, "inputFileName");
    }

    bool output(const StringView *view)
    {
        std::optional<StoredString> name;
        if (!read_string(view, &name))
            return false;
        output_ = file_name_argument(name, "outputFileName");
        return output_.has_value();
    }

    // A stream stands in the record as the empty name, which no file can have.
    bool input(const StreamArg *stream)
    {
        if (!stream_present(stream, "inputStream"))
            return false;
        input_stream_ = stream;
        record.inputs.emplace_back();
        return true;
    }

    bool output(const StreamArg *stream)
    {
        if (!stream_present(stream, "outputStream"))
            return false;
        output_stream_ = stream;
        return true;
    }

    bool output_beside_input()
    {
        output_ = with_extension(inputs_.front(), converter_.extension);
        return output_.has_value();
    }

    // Handle 0 stands for the defaults.
    bool options(clr_handle handle)
    {
        if (handle == 0)
            return true;
        options_ = library_object_or_raise(handle, *converter_.options);
        return options_ != nullptr;
    }

    bool read(std::vector<Slide> *slides)
    {
        if (input_stream_ != nullptr) {
            std::string text;
            return read_stream_argument(*input_stream_, &text) && read_stream_presentation(text, slides);
        }
        for (const FileName &file : inputs_)
            if (!read_presentation(file, slides))
                return false;
        return true;
    }

    bool run()
    {
        if (!read(&record.slides))
            return false;
        if (output_)
            record.output = output_->points;
        record.options = options_.get();
        const std::string text = record_text(record);
        return output_stream_ != nullptr ? write_stream_argument(*output_stream_, text) : write_file(*output_, text);
    }

    ConversionRecord record;

private:
    const ConverterDescription &converter_;
    std::vector<FileName> inputs_;
    std::optional<FileName> output_;
    std::shared_ptr<LibraryObject> options_;
    const StreamArg *input_stream_ = nullptr;
    const StreamArg *output_stream_ = nullptr;
};

// ---- The overloads ---------------------------------------------------------------------------

template <const ConverterDescription &C, DotnetName Overload>
struct Process {
    static constexpr std::string_view kOverload = name_of(Overload);

    static void name(const StringView *input)
    {
        if (logging_enabled())
            log_process(C, kOverload, {{"input_file_name", view_text(input)}});
        Conversion conversion(C, kOverload);
        static_cast<void>(conversion.input(input) && conversion.output_beside_input() && conversion.run());
    }

    static void names(const StringView *input, const StringView *output)
    {
        if (logging_enabled())
            log_process(C, kOverload, {{"input_file_name", view_text(input)}, {"output_file_name", view_text(output)}});
        Conversion conversion(C, kOverload);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.run());
    }

    static void names_options(const StringView *input, const StringView *output, clr_handle options)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_file_name", view_text(input)},
                         {"output_file_name", view_text(output)},
                         {"options", object_text(options)}});
        Conversion conversion(C, kOverload);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.options(options) &&
                          conversion.run());
    }

    static void names_format(const StringView *input, const StringView *output, int32_t format)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_file_name", view_text(input)},
                         {"output_file_name", view_text(output)},
                         {"convert_format", enum_text(format)}});
        Conversion conversion(C, kOverload);
        conversion.record.format = convert_format_name(format);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.run());
    }

    static void streams(const StreamArg *input, const StreamArg *output)
    {
        if (logging_enabled())
            log_process(C, kOverload, {{"input_stream", stream_text(input)}, {"output_stream", stream_text(output)}});
        Conversion conversion(C, kOverload);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.run());
    }

    static void streams_options(const StreamArg *input, const StreamArg *output, clr_handle options)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_stream", stream_text(input)},
                         {"output_stream", stream_text(output)},
                         {"options", object_text(options)}});
        Conversion conversion(C, kOverload);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.options(options) &&
                          conversion.run());
    }

    static void streams_format(const StreamArg *input, const StreamArg *output, int32_t format)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_stream", stream_text(input)},
                         {"output_stream", stream_text(output)},
                         {"convert_format", enum_text(format)}});
        Conversion conversion(C, kOverload);
        conversion.record.format = convert_format_name(format);
        static_cast<void>(conversion.input(input) && conversion.output(output) && conversion.run());
    }

    static void merge(const StringArrayArg *names, const StringView *output)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_file_names", names_text(names)}, {"output_file_name", view_text(output)}});
        if (names == nullptr || (names->kind == STRING_ARRAY_ARG_HANDLE && names->value == 0)) {
            raise_null_argument("inputFileNames");
            return;
        }
        Conversion conversion(C, kOverload);
        std::vector<std::optional<StoredString>> items;
        if (!conversion.output(output) || !read_name_list(*names, &items))
            return;
        if (items.empty()) {
            raise_dotnet_exception("System.ArgumentException",
                                   "At least one presentation is needed. (Parameter 'inputFileNames')");
            return;
        }
        for (const std::optional<StoredString> &item : items)
            if (!conversion.input(item, "inputFileNames"))
                return;
        conversion.run();
    }

    static clr_handle extract(const StringView *input, int32_t mode)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_file_name", view_text(input)}, {"text_extraction_mode", enum_text(mode)}});
        Conversion conversion(C, kOverload);
        std::vector<Slide> slides;
        if (!conversion.input(input) || !conversion.read(&slides))
            return 0;
        return slide_text_array_of(slides);
    }

    static clr_handle extract_stream(const StreamArg *input, int32_t mode)
    {
        if (logging_enabled())
            log_process(C, kOverload,
                        {{"input_stream", stream_text(input)}, {"text_extraction_mode", enum_text(mode)}});
        Conversion conversion(C, kOverload);
        std::vector<Slide> slides;
        if (!conversion.input(input) || !conversion.read(&slides))
            return 0;
        return slide_text_array_of(slides);
    }
};

template <const ConverterDescription &C>
int32_t converter_type_of(clr_handle *type)
{
    return library_type_of(C.cls, type);
}

#define PROCESS(Wrapper, C, Number, Shape) \
    dotnet_method<Wrapper, "call_" #Number "_Process", Process<C, "call_" #Number "_Process">::Shape>()
#define TYPE_OF(Wrapper, C) dotnet_method<Wrapper, "btp_TypeOf", converter_type_of<C>>()

constexpr DotnetName kConverterWrapper = "TmxNs_Kalvero.TmxCs_Presenta_799BF945";
const DotnetMethod presentation_converter[] = {
    PROCESS(kConverterWrapper, kConverter, 000, names),
    PROCESS(kConverterWrapper, kConverter, 001, names_format),
    PROCESS(kConverterWrapper, kConverter, 002, streams_format),
    TYPE_OF(kConverterWrapper, kConverter),
};

constexpr DotnetName kMergerWrapper = "TmxNs_Kalvero.TmxCs_Presenta_FBE6F3FF";
const DotnetMethod presentation_merger[] = {
    PROCESS(kMergerWrapper, kMerger, 000, merge),
    TYPE_OF(kMergerWrapper, kMerger),
};

constexpr DotnetName kTextExtractorWrapper = "TmxNs_Kalvero.TmxCs_Presenta_245C4208";
const DotnetMethod presentation_text_extractor[] = {
    PROCESS(kTextExtractorWrapper, kTextExtractor, 000, extract),
    PROCESS(kTextExtractorWrapper, kTextExtractor, 001, extract_stream),
    TYPE_OF(kTextExtractorWrapper, kTextExtractor),
};

// The HTML and PDF converters: names, names and options, streams, streams and options.
#define FILE_AND_STREAM_CONVERTER(Wrapper, C)                                                   \
    PROCESS(Wrapper, C, 000, names), PROCESS(Wrapper, C, 001, names_options),                   \
        PROCESS(Wrapper, C, 002, streams), PROCESS(Wrapper, C, 003, streams_options), TYPE_OF(Wrapper, C)
// The image and SVG converters: a name, two names, two names and options.
#define FILE_CONVERTER(Wrapper, C)                                                              \
    PROCESS(Wrapper, C, 000, name), PROCESS(Wrapper, C, 001, names), PROCESS(Wrapper, C, 002, names_options), \
        TYPE_OF(Wrapper, C)

constexpr DotnetName kToHtmlWrapper = "TmxNs_Kalvero.TmxCs_Presenta_47CD11CC";
const DotnetMethod presentation_to_html_converter[] = {FILE_AND_STREAM_CONVERTER(kToHtmlWrapper, kToHtml)};

constexpr DotnetName kToJpegWrapper = "TmxNs_Kalvero.TmxCs_Presenta_E2293843";
const DotnetMethod presentation_to_jpeg_converter[] = {FILE_CONVERTER(kToJpegWrapper, kToJpeg)};

constexpr DotnetName kToPdfWrapper = "TmxNs_Kalvero.TmxCs_Presenta_F0947B5C";
const DotnetMethod presentation_to_pdf_converter[] = {FILE_AND_STREAM_CONVERTER(kToPdfWrapper, kToPdf)};

constexpr DotnetName kToPngWrapper = "TmxNs_Kalvero.TmxCs_Presenta_EB43DDD6";
const DotnetMethod presentation_to_png_converter[] = {FILE_CONVERTER(kToPngWrapper, kToPng)};

constexpr DotnetName kToSvgWrapper = "TmxNs_Kalvero.TmxCs_Presenta_00EC9A47";
const DotnetMethod presentation_to_svg_converter[] = {FILE_CONVERTER(kToSvgWrapper, kToSvg)};

constexpr DotnetName kToTiffWrapper = "TmxNs_Kalvero.TmxCs_Presenta_8F37997F";
const DotnetMethod presentation_to_tiff_converter[] = {FILE_CONVERTER(kToTiffWrapper, kToTiff)};

}  // namespace

const DotnetClass tmxcs_presentation_converter_class = {kConverterWrapper.text, presentation_converter};
const DotnetClass tmxcs_presentation_merger_class = {kMergerWrapper.text, presentation_merger};
const DotnetClass tmxcs_presentation_text_extractor_class = {kTextExtractorWrapper.text,
                                                             presentation_text_extractor};
const DotnetClass tmxcs_presentation_to_html_converter_class = {kToHtmlWrapper.text, presentation_to_html_converter};
const DotnetClass tmxcs_presentation_to_jpeg_converter_class = {kToJpegWrapper.text, presentation_to_jpeg_converter};
const DotnetClass tmxcs_presentation_to_pdf_converter_class = {kToPdfWrapper.text, presentation_to_pdf_converter};
const DotnetClass tmxcs_presentation_to_png_converter_class = {kToPngWrapper.text, presentation_to_png_converter};
const DotnetClass tmxcs_presentation_to_svg_converter_class = {kToSvgWrapper.text, presentation_to_svg_converter};
const DotnetClass tmxcs_presentation_to_tiff_converter_class = {kToTiffWrapper.text, presentation_to_tiff_converter};

}  // namespace standin
