// The module `_bench_peer`: the floor's calls bound with pybind11, as a pybind11 user would write
// them: classes owning their handle, typed properties, and overloads that pybind11 resolves.
// Import it after `import kalvero`, then call setup().
#include <memory>
#include <string>

#include "bench/native/bench_delegates.hpp"
#include "bench/native/peer_casters.hpp"

namespace py = pybind11;
using namespace py::literals;

namespace bench {

void set_enumeration_table(EnumerationTable &table, py::handle type)
{
    table.type = py::reinterpret_borrow<py::object>(type);
    table.members.clear();
    for (py::handle member : type) {
        const long value = py::cast<long>(member);
        if (value < 0 || value >= 64)
            continue;
        if (table.members.size() <= static_cast<size_t>(value))
            table.members.resize(value + 1);
        table.members[value] = py::reinterpret_borrow<py::object>(member);
    }
}

namespace {

// After a delegate call: a .NET exception arrives as a pending Python error.
void check()
{
    if (PyErr_Occurred() != nullptr)
        throw py::error_already_set();
}

// Owns one handle; what every peer class holds.
struct PeerHandle {
    explicit PeerHandle(clr_handle owned) : handle(owned) {}
    PeerHandle(const PeerHandle &) = delete;
    PeerHandle &operator=(const PeerHandle &) = delete;
    ~PeerHandle()
    {
        if (handle != 0)
            delegates.free_instance(handle);
    }
    clr_handle handle;
};

clr_handle construct(TmxCs_Constructor constructor)
{
    const clr_handle handle = constructor();
    if (PyErr_Occurred() != nullptr) {
        if (handle != 0)
            delegates.free_instance(handle);
        throw py::error_already_set();
    }
    return handle;
}

struct PeerObject : PeerHandle {
    using PeerHandle::PeerHandle;
};
struct PeerPdfOptions : PeerHandle {
    PeerPdfOptions() : PeerHandle(construct(delegates.new_pdf_options)) {}
};
struct PeerImageOptions : PeerHandle {
    PeerImageOptions() : PeerHandle(construct(delegates.new_image_options)) {}
};
struct PeerHtmlOptions : PeerHandle {
    PeerHtmlOptions() : PeerHandle(construct(delegates.new_html_options)) {}
};
struct PeerSvgOptions : PeerHandle {
    PeerSvgOptions() : PeerHandle(construct(delegates.new_svg_options)) {}
};
struct PeerTiffOptions : PeerHandle {
    PeerTiffOptions() : PeerHandle(construct(delegates.new_tiff_options)) {}
};
struct PeerSlidesView : PeerHandle {
    using PeerHandle::PeerHandle;
};
struct PeerHandoutView : PeerSlidesView {
    PeerHandoutView() : PeerSlidesView(construct(delegates.new_handout_view_options)) {}
};

const Delegates &d = delegates;

void bind_objects(py::module_ &m)
{
    py::class_<PeerObject>(m, "Object")
        .def("__hash__", [](const PeerObject &self) {
            const int32_t hash = d.get_hash(self.handle);
            check();
            return hash == -1 ? -2 : hash;
        })
        .def("__eq__", [](const PeerObject &self, const PeerObject &other) {
            const HandleArg arg = {HANDLE_KIND_OBJECT, other.handle};
            const uint8_t equal = d.is_equal(self.handle, &arg);
            check();
            return equal == 1;
        });
    m.def("wrap", [](unsigned long long handle) { return std::make_unique<PeerObject>(handle); });
}

void bind_options(py::module_ &m)
{
    py::class_<PeerSlidesView>(m, "SlidesViewOptions");
    py::class_<PeerHandoutView, PeerSlidesView>(m, "HandoutViewOptions").def(py::init<>());
    py::class_<PeerHtmlOptions>(m, "HtmlConverterOptions").def(py::init<>());
    py::class_<PeerSvgOptions>(m, "SvgConverterOptions").def(py::init<>());
    py::class_<PeerTiffOptions>(m, "TiffConverterOptions").def(py::init<>());
    py::class_<PeerImageOptions>(m, "ImageConverterOptions")
        .def(py::init<>())
        .def_property(
            "image_width", [](const PeerImageOptions &o) { const int32_t v = d.get_image_width(o.handle); check(); return v; },
            [](PeerImageOptions &o, int32_t v) { d.set_image_width(o.handle, v); check(); });
    py::class_<PeerPdfOptions>(m, "PdfConverterOptions")
        .def(py::init<>())
        .def_property(
            "show_hidden_slides",
            [](const PeerPdfOptions &o) { const bool v = d.get_show_hidden_slides(o.handle) != 0; check(); return v; },
            [](PeerPdfOptions &o, bool v) { d.set_show_hidden_slides(o.handle, v ? 1 : 0); check(); })
        .def_property(
            "jpeg_quality", [](const PeerPdfOptions &o) { const uint8_t v = d.get_jpeg_quality(o.handle); check(); return v; },
            [](PeerPdfOptions &o, uint8_t v) { d.set_jpeg_quality(o.handle, v); check(); })
        .def_property(
            "sufficient_resolution",
            [](const PeerPdfOptions &o) { const float v = d.get_sufficient_resolution(o.handle); check(); return v; },
            [](PeerPdfOptions &o, float v) { d.set_sufficient_resolution(o.handle, v); check(); })
        .def_property(
            "password",
            [](const PeerPdfOptions &o) {
                py::object text = py::reinterpret_steal<py::object>(d.get_password(o.handle));
                check();
                return text;
            },
            [](PeerPdfOptions &o, StringView v) { d.set_password(o.handle, &v); check(); })
        .def_property(
            "compliance_level",
            [](const PeerPdfOptions &o) { const ComplianceLevel v{d.get_compliance_level(o.handle)}; check(); return v; },
            [](PeerPdfOptions &o, ComplianceLevel v) { d.set_compliance_level(o.handle, v.value); check(); })
        .def_property(
            "slides_view_options",
            [](const PeerPdfOptions &o) {
                const clr_handle handle = d.get_slides_view_options(o.handle);
                std::unique_ptr<PeerSlidesView> view = handle != 0 ? std::make_unique<PeerSlidesView>(handle) : nullptr;
                check();
                return view;
            },
            [](PeerPdfOptions &o, const PeerSlidesView *v) {
                d.set_slides_view_options(o.handle, v != nullptr ? v->handle : 0);
                check();
            });
}

clr_handle options_handle(const PeerHandle *options)
{
    return options != nullptr ? options->handle : 0;
}

template <class Function>
Function process_of(int converter, int overload)
{
    return process_delegate<Function>(converter, overload);
}

using Names2 = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *);
using Name1 = void(KALVERO_CLR_CALL *)(const StringView *);
using NamesValue = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *, clr_handle);
using NamesFormat = void(KALVERO_CLR_CALL *)(const StringView *, const StringView *, int32_t);
using Streams2 = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *);
using StreamsValue = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *, clr_handle);
using StreamsFormat = void(KALVERO_CLR_CALL *)(const StreamArg *, const StreamArg *, int32_t);
using Merge = void(KALVERO_CLR_CALL *)(const StringArrayArg *, const StringView *);
using ExtractName = clr_handle(KALVERO_CLR_CALL *)(const StringView *, int32_t);
using ExtractStream = clr_handle(KALVERO_CLR_CALL *)(const StreamArg *, int32_t);

// The four overloads of names and streams, without and with options.
template <class Options>
void bind_names_and_streams(py::module_ &m, const char *name, int converter)
{
    m.def(name, [converter](StringView in, StringView out) {
        process_of<Names2>(converter, 0)(&in, &out); check();
    }, "input_file_name"_a, "output_file_name"_a);
    m.def(name, [converter](StringView in, StringView out, const Options *options) {
        process_of<NamesValue>(converter, 1)(&in, &out, options_handle(options)); check();
    }, "input_file_name"_a, "output_file_name"_a, "options"_a);
    m.def(name, [converter](StreamArg in, StreamArg out) {
        process_of<Streams2>(converter, 2)(&in, &out); check();
    }, "input_stream"_a, "output_stream"_a);
    m.def(name, [converter](StreamArg in, StreamArg out, const Options *options) {
        process_of<StreamsValue>(converter, 3)(&in, &out, options_handle(options)); check();
    }, "input_stream"_a, "output_stream"_a, "options"_a);
}

// The three overloads of the image converters.
template <class Options>
void bind_images(py::module_ &m, const char *name, int converter)
{
    m.def(name, [converter](StringView in) { process_of<Name1>(converter, 0)(&in); check(); }, "input_file_name"_a);
    m.def(name, [converter](StringView in, StringView out) {
        process_of<Names2>(converter, 1)(&in, &out); check();
    }, "input_file_name"_a, "output_file_name"_a);
    m.def(name, [converter](StringView in, StringView out, const Options *options) {
        process_of<NamesValue>(converter, 2)(&in, &out, options_handle(options)); check();
    }, "input_file_name"_a, "output_file_name"_a, "options"_a);
}

void bind_converters(py::module_ &m)
{
    m.def("process_converter", [](StringView in, StringView out) {
        process_of<Names2>(kConverter, 0)(&in, &out); check();
    }, "input_file_name"_a, "output_file_name"_a);
    m.def("process_converter", [](StringView in, StringView out, ConvertFormat format) {
        process_of<NamesFormat>(kConverter, 1)(&in, &out, format.value); check();
    }, "input_file_name"_a, "output_file_name"_a, "convert_format"_a);
    m.def("process_converter", [](StreamArg in, StreamArg out, ConvertFormat format) {
        process_of<StreamsFormat>(kConverter, 2)(&in, &out, format.value); check();
    }, "input_stream"_a, "output_stream"_a, "convert_format"_a);
    m.def("process_merger", [](StringArrayArg names, StringView out) {
        process_of<Merge>(kMerger, 0)(&names, &out); check();
    }, "input_file_names"_a, "output_file_name"_a);

    // The array of slide texts has no peer wrapper: its handle is released and None returned.
    m.def("process_text", [](StringView in, ExtractionMode mode) {
        PeerHandle result(process_of<ExtractName>(kTextExtractor, 0)(&in, mode.value)); check();
    }, "input_file_name"_a, "text_extraction_mode"_a);
    m.def("process_text", [](StreamArg in, ExtractionMode mode) {
        PeerHandle result(process_of<ExtractStream>(kTextExtractor, 1)(&in, mode.value)); check();
    }, "input_stream"_a, "text_extraction_mode"_a);

    bind_names_and_streams<PeerHtmlOptions>(m, "process_html", kToHtml);
    bind_names_and_streams<PeerPdfOptions>(m, "process_pdf", kToPdf);
    bind_images<PeerImageOptions>(m, "process_jpeg", kToJpeg);
    bind_images<PeerImageOptions>(m, "process_png", kToPng);
    bind_images<PeerSvgOptions>(m, "process_svg", kToSvg);
    bind_images<PeerTiffOptions>(m, "process_tiff", kToTiff);
}

}  // namespace

}  // namespace bench

PYBIND11_MODULE(_bench_peer, m)
{
    // setup(compliance_level, text_extraction_mode, convert_format), the module's enumerations:
    // binds the delegates.
    m.def("setup", [](py::handle compliance, py::handle extraction, py::handle convert_format) {
        std::string error;
        if (!bench::bind_delegates(error))
            throw std::runtime_error(error);
        bench::set_enumeration_table(bench::enumeration_table<0>(), compliance);
        bench::set_enumeration_table(bench::enumeration_table<1>(), extraction);
        bench::set_enumeration_table(bench::enumeration_table<2>(), convert_format);
    });
    bench::bind_objects(m);
    bench::bind_options(m);
    bench::bind_converters(m);
}
