// Floors of `process`: for each overload of each converter class, a function that parses that
// overload's arguments once (the parser, as any binding would), calls its delegate and checks for
// a pending error; and its callee loop, the delegate alone.
#include <chrono>
#include <cstddef>
#include <tuple>
#include <utility>

#include "bench/native/bench_delegates.hpp"
#include "bench/native/floor.hpp"

namespace bench {

namespace {

// Turns the argument kinds of one overload into a pair of Python-callable functions, and lists
// those pairs in `floor_process_functions`. A `Floor` instantiation keeps one record per argument;
// the parser fills the records through the kinds' converters, and `call` passes them to the
// delegate picked by converter and overload number. `process` does this once per Python call,
// while `callee` parses once, repeats only `call` under a clock and returns nanoseconds per call.
// Converters and delegates both report failure through the pending Python error.
// `floor_set_converter_enumerations` must run before an overload that takes an enumeration is
// used, since it fills the two pointers here.
PyTypeObject *convert_format_type = nullptr;
PyTypeObject *extraction_mode_type = nullptr;

// Takes the address of the type pointer rather than the type, because the enumeration is known
// only at run time; the pointer is read afresh at each conversion. Like the other converters it
// follows the `O&` protocol: 1 for success, 0 with an exception set.
template <PyTypeObject **Type>
int enumeration_value(PyObject *object, void *value) noexcept
{
    // An exact type match: a plain int with the same value is refused, as is a member of another
    // enumeration.
    if (Py_TYPE(object) != *Type) {
        PyErr_Format(PyExc_TypeError, "can't build %s from '%s'", (*Type)->tp_name, Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<int32_t *>(value) = static_cast<int32_t>(PyLong_AsLong(object));
    return 1;
}

// The option types are static objects, so their address can be the template argument itself, and
// each instantiation accepts its own option type and types derived from it.
template <PyTypeObject *Type>
int options_handle(PyObject *object, void *handle) noexcept
{
    // None travels as handle 0, the same value as the kind's empty record.
    if (object == Py_None) {
        *static_cast<clr_handle *>(handle) = 0;
        return 1;
    }
    if (!PyObject_TypeCheck(object, Type)) {
        PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", Type->tp_name, Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<clr_handle *>(handle) = handle_of(object);
    return 1;
}

// None, a list or another sequence with a length, borrowed for the call.
int name_list(PyObject *object, void *names) noexcept
{
    auto *target = static_cast<StringArrayArg *>(names);
    if (object == Py_None) {
        *target = {STRING_ARRAY_ARG_HANDLE, 0};
        return 1;
    }
    // A list, or an instance of a list subclass, skips the length probe below. Other objects must
    // pass the sequence check and also answer a length; a dict fails the first test, and an object
    // whose `__len__` raises fails the second.
    const int32_t kind = PyList_Check(object) ? STRING_ARRAY_ARG_LIST : STRING_ARRAY_ARG_SEQUENCE;
    if (kind == STRING_ARRAY_ARG_SEQUENCE && (!PySequence_Check(object) || PySequence_Size(object) < 0)) {
        // PySequence_Size may have left its own exception, which gives way to the TypeError that
        // names the type.
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "can't build Array value from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
    *target = {kind, reinterpret_cast<uintptr_t>(object)};
    return 1;
}

// The argument kinds: the record, its empty state, its converter, and how the delegate takes it.
template <class RecordType, RecordType Empty, int (*Convert)(PyObject *, void *) noexcept>
struct ByAddress {
    using Record = RecordType;
    static constexpr Record empty = Empty;
    static constexpr auto convert = Convert;
    // The delegate receives a pointer into the `Records` tuple of the running call, so that tuple
    // has to outlive the delegate call.
    static const Record *pass(const Record &record) noexcept { return &record; }
};

// For scalars, an int32 or a handle, where 0 is the empty state and the delegate takes a copy.
template <class RecordType, int (*Convert)(PyObject *, void *) noexcept>
struct ByValue {
    using Record = RecordType;
    static constexpr Record empty = 0;
    static constexpr auto convert = Convert;
    static Record pass(Record record) noexcept { return record; }
};

using Name = ByAddress<StringView, StringView{-1, 0, nullptr}, floor_string_view>;
using Stream = ByAddress<StreamArg, StreamArg{STREAM_ARG_HANDLE, 0}, floor_stream>;
using Names = ByAddress<StringArrayArg, StringArrayArg{STRING_ARRAY_ARG_HANDLE, 0}, name_list>;
using Format = ByValue<int32_t, enumeration_value<&convert_format_type>>;
using Mode = ByValue<int32_t, enumeration_value<&extraction_mode_type>>;
template <PyTypeObject *Type>
using Options = ByValue<clr_handle, options_handle<Type>>;

// The result: nothing read, or (the text extractions) an array handle, released.
template <class Result>
struct Outcome;

template <>
struct Outcome<void> {
    template <class Call>
    static void run(Call call) noexcept { call(); }
};

// No Python object takes over the returned handle, so it is given back here, before the caller
// looks at the pending error. The release is therefore part of what `callee` times.
template <>
struct Outcome<clr_handle> {
    template <class Call>
    static void run(Call call) noexcept
    {
        const clr_handle handle = call();
        if (handle != 0)
            delegates.free_instance(handle);
    }
};

// Indexed by the number of kinds, so three arguments is the most a `Floor` can have. There is no
// `|` in the formats, so every argument is required: an overload with options wants them passed,
// if only as None.
constexpr const char *formats[] = {"", "O&", "O&O&", "O&O&O&"};
// The same with the loop count in front: two kinds give "lO&O&", called as (count, first, second).
constexpr const char *loop_formats[] = {"l", "lO&", "lO&O&", "lO&O&O&"};

// The delegate's signature is derived from the kinds: `text_0`, with Name and Mode, gives
// clr_handle(const StringView *, int32_t). The compiler can't compare this with the function
// behind the pair of numbers, so Result and the order of the kinds have to be kept in step with it
// by hand.
template <int Converter, int Number, class Result, const char *const *Keywords, class... Kinds>
struct Floor {
    using Records = std::tuple<typename Kinds::Record...>;
    using Delegate = Result(KALVERO_CLR_CALL *)(decltype(Kinds::pass(std::declval<typename Kinds::Record &>()))...);

    template <std::size_t... I>
    static void call(const Records &records, std::index_sequence<I...>) noexcept
    {
        // Looked up on each call, so the lookup is counted in the loop of `callee` as well as in
        // `process`.
        const Delegate delegate = process_delegate<Delegate>(Converter, Number);
        Outcome<Result>::run([&] { return delegate(Kinds::pass(std::get<I>(records))...); });
    }

    template <std::size_t... I>
    static PyObject *process(PyObject *args, PyObject *kwargs, std::index_sequence<I...> positions) noexcept
    {
        // The `parsed` tuple below holds raw addresses of these elements, so `records` must
        // neither move nor end before the delegate returns.
        Records records{Kinds::empty...};
        // The parser reads the keyword list only; its older declarations lack the const.
        auto parsed = std::tuple_cat(
            std::make_tuple(args, kwargs, formats[sizeof...(Kinds)], const_cast<char **>(Keywords)),
            std::make_tuple(Kinds::convert, static_cast<void *>(&std::get<I>(records)))...);
        // C variadic functions take no tuple, so std::apply spreads it into separate arguments:
        // each `O&` consumes two of them, the converter and the address it writes to.
        if (!std::apply([](auto... values) { return PyArg_ParseTupleAndKeywords(values...); }, parsed))
            return nullptr;
        call(records, positions);
        // A delegate's failure shows only as a pending Python error; returning None with one set
        // would break the interpreter's calling rules.
        if (PyErr_Occurred() != nullptr)
            return nullptr;
        Py_RETURN_NONE;
    }

    // Positional arguments only: the count, then those of the overload. The records are filled
    // once and reused unchanged by all iterations.
    template <std::size_t... I>
    static PyObject *callee(PyObject *args, std::index_sequence<I...> positions) noexcept
    {
        Records records{Kinds::empty...};
        long count = 0;
        auto parsed = std::tuple_cat(std::make_tuple(args, loop_formats[sizeof...(Kinds)], &count),
                                     std::make_tuple(Kinds::convert, static_cast<void *>(&std::get<I>(records)))...);
        if (!std::apply([](auto... values) { return PyArg_ParseTuple(values...); }, parsed))
            return nullptr;
        // The clock starts after parsing, so the conversion of the arguments stays out of the
        // figure.
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) {
            call(records, positions);
            // A failing call doesn't end the loop; its error is dropped so that the next iteration
            // starts with none pending.
            if (PyErr_Occurred() != nullptr)
                PyErr_Clear();
        }
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        // 1000 iterations in 250000 ns give 250.0. A count of zero or less runs no iteration and
        // divides by 1, which avoids a division by zero.
        return PyFloat_FromDouble(spent.count() / static_cast<double>(count > 0 ? count : 1));
    }

    static PyObject *process_entry(PyObject *, PyObject *args, PyObject *kwargs) noexcept
    {
        return process(args, kwargs, std::index_sequence_for<Kinds...>{});
    }
    static PyObject *callee_entry(PyObject *, PyObject *args) noexcept
    {
        return callee(args, std::index_sequence_for<Kinds...>{});
    }
};

// Named arrays, because a template argument may point to an object with static storage but not to
// a string literal. Each needs as many names as its `Floor` has kinds, then the nullptr that ends
// the list for the parser.
const char *names_keywords[] = {"input_file_name", "output_file_name", nullptr};
const char *name_keywords[] = {"input_file_name", nullptr};
const char *names_options_keywords[] = {"input_file_name", "output_file_name", "options", nullptr};
const char *names_format_keywords[] = {"input_file_name", "output_file_name", "convert_format", nullptr};
const char *streams_keywords[] = {"input_stream", "output_stream", nullptr};
const char *streams_options_keywords[] = {"input_stream", "output_stream", "options", nullptr};
const char *streams_format_keywords[] = {"input_stream", "output_stream", "convert_format", nullptr};
const char *merge_keywords[] = {"input_file_names", "output_file_name", nullptr};
const char *text_name_keywords[] = {"input_file_name", "text_extraction_mode", nullptr};
const char *text_stream_keywords[] = {"input_stream", "text_extraction_mode", nullptr};

// The two overloads of file names and of streams, without and with options.
template <int Converter, PyTypeObject *Type>
using NamesFloor = Floor<Converter, 0, void, names_keywords, Name, Name>;
template <int Converter, PyTypeObject *Type>
using NamesOptionsFloor = Floor<Converter, 1, void, names_options_keywords, Name, Name, Options<Type>>;
template <int Converter, PyTypeObject *Type>
using StreamsFloor = Floor<Converter, 2, void, streams_keywords, Stream, Stream>;
template <int Converter, PyTypeObject *Type>
using StreamsOptionsFloor = Floor<Converter, 3, void, streams_options_keywords, Stream, Stream, Options<Type>>;
// The image converters: a name, two names, two names and options.
template <int Converter, PyTypeObject *Type>
using ImageFloors = std::tuple<Floor<Converter, 0, void, name_keywords, Name>,
                               Floor<Converter, 1, void, names_keywords, Name, Name>,
                               Floor<Converter, 2, void, names_options_keywords, Name, Name, Options<Type>>>;

constexpr int kVarargs = METH_VARARGS | METH_KEYWORDS;

template <class Entry>
PyMethodDef process_function(const char *name) noexcept
{
    // The entry takes three parameters while PyCFunction has two. The flags make the interpreter
    // call it with its real signature, and the step through void (*)() keeps compilers from
    // warning about the mismatched cast.
    return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Entry::process_entry)), kVarargs,
            nullptr};
}

template <class Entry>
PyMethodDef callee_function(const char *name) noexcept
{
    return {name, Entry::callee_entry, METH_VARARGS, nullptr};
}

// Variadic because the commas between template arguments would otherwise split the macro's
// arguments. "html_1" becomes the two entries "process_html_1" and "callee_html_1".
#define KALVERO_FLOOR(name, ...)                                   \
    process_function<__VA_ARGS__>("process_" name),                \
        callee_function<__VA_ARGS__>("callee_" name)

template <int Converter, PyTypeObject *Type, std::size_t N>
using Image = std::tuple_element_t<N, ImageFloors<Converter, Type>>;

}  // namespace

bool floor_set_converter_enumerations(PyObject *convert_format, PyObject *extraction_mode) noexcept
{
    // Both are checked before anything is stored, so a refused call leaves the earlier pointers as
    // they were.
    if (!PyType_Check(convert_format) || !PyType_Check(extraction_mode)) {
        PyErr_SetString(PyExc_TypeError, "enumeration types expected");
        return false;
    }
    Py_INCREF(convert_format);  // kept for the process
    Py_INCREF(extraction_mode);
    convert_format_type = reinterpret_cast<PyTypeObject *>(convert_format);
    extraction_mode_type = reinterpret_cast<PyTypeObject *>(extraction_mode);
    return true;
}

// The digit in each name is the overload number given to `process_delegate`. The function objects
// made from this table keep pointers to its entries, so it must have static storage; the empty
// entry ends it.
PyMethodDef floor_process_functions[] = {
    KALVERO_FLOOR("converter_0", Floor<kConverter, 0, void, names_keywords, Name, Name>),
    KALVERO_FLOOR("converter_1", Floor<kConverter, 1, void, names_format_keywords, Name, Name, Format>),
    KALVERO_FLOOR("converter_2", Floor<kConverter, 2, void, streams_format_keywords, Stream, Stream, Format>),
    KALVERO_FLOOR("merger_0", Floor<kMerger, 0, void, merge_keywords, Names, Name>),
    KALVERO_FLOOR("text_0", Floor<kTextExtractor, 0, clr_handle, text_name_keywords, Name, Mode>),
    KALVERO_FLOOR("text_1", Floor<kTextExtractor, 1, clr_handle, text_stream_keywords, Stream, Mode>),
    KALVERO_FLOOR("html_0", NamesFloor<kToHtml, &floor_html_options_type>),
    KALVERO_FLOOR("html_1", NamesOptionsFloor<kToHtml, &floor_html_options_type>),
    KALVERO_FLOOR("html_2", StreamsFloor<kToHtml, &floor_html_options_type>),
    KALVERO_FLOOR("html_3", StreamsOptionsFloor<kToHtml, &floor_html_options_type>),
    KALVERO_FLOOR("pdf_0", NamesFloor<kToPdf, &floor_pdf_options_type>),
    KALVERO_FLOOR("pdf_1", NamesOptionsFloor<kToPdf, &floor_pdf_options_type>),
    KALVERO_FLOOR("pdf_2", StreamsFloor<kToPdf, &floor_pdf_options_type>),
    KALVERO_FLOOR("pdf_3", StreamsOptionsFloor<kToPdf, &floor_pdf_options_type>),
    KALVERO_FLOOR("jpeg_0", Image<kToJpeg, &floor_image_options_type, 0>),
    KALVERO_FLOOR("jpeg_1", Image<kToJpeg, &floor_image_options_type, 1>),
    KALVERO_FLOOR("jpeg_2", Image<kToJpeg, &floor_image_options_type, 2>),
    KALVERO_FLOOR("png_0", Image<kToPng, &floor_image_options_type, 0>),
    KALVERO_FLOOR("png_1", Image<kToPng, &floor_image_options_type, 1>),
    KALVERO_FLOOR("png_2", Image<kToPng, &floor_image_options_type, 2>),
    KALVERO_FLOOR("svg_0", Image<kToSvg, &floor_svg_options_type, 0>),
    KALVERO_FLOOR("svg_1", Image<kToSvg, &floor_svg_options_type, 1>),
    KALVERO_FLOOR("svg_2", Image<kToSvg, &floor_svg_options_type, 2>),
    KALVERO_FLOOR("tiff_0", Image<kToTiff, &floor_tiff_options_type, 0>),
    KALVERO_FLOOR("tiff_1", Image<kToTiff, &floor_tiff_options_type, 1>),
    KALVERO_FLOOR("tiff_2", Image<kToTiff, &floor_tiff_options_type, 2>),
    {nullptr},
};

#undef KALVERO_FLOOR

}  // namespace bench
