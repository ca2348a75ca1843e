// `process` of the converter classes: one static method over the overloads of one .NET method.
// Python has no overloading, so the overloads are tried in their fixed order, each parsed with all
// its arguments required; the first whose arguments all convert is called, and its outcome is the
// result. When none parses, the caller learns why each was refused.
//
// A generated source lists a class's overloads with process_overload<> and hands them to
// dispatch_process; parsing, the call and the failure report are here. A try costs one argument
// parse; the chosen delegate is called straight through its field of the bound table.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>

#include "api/generated_table.hpp"
#include "api/string_array.hpp"
#include "host/delegate_binding.hpp"
#include "host/interop_contract.h"
#include "interop/python_streams.hpp"
#include "interop/string_view.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

// Not noexcept: the stream converter may call .NET.
using ArgumentConverter = int (*)(PyObject *object, void *record);

// Until the typed SlideText array is built: null, and an overload that returns such an array
// refuses its arguments once they parsed. Only this changes when it lands.
PyTypeObject *slide_text_array_type() noexcept;

// Argument kinds. Each gives the record its converter fills, the record's state before every try,
// and what the delegate receives: records by address, enumeration values and handles by value.
// Records borrow from the arguments, which the caller keeps alive through the call.

struct FileNameArgument {
    using Record = StringView;
    static constexpr Record empty{-1, 0, nullptr};
    static constexpr ArgumentConverter convert = convert_to_string_view;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

struct StreamArgument {
    using Record = StreamArg;
    static constexpr Record empty{STREAM_ARG_HANDLE, 0};
    static constexpr ArgumentConverter convert = convert_to_stream;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

struct FileNameListArgument {
    using Record = StringArrayArg;
    static constexpr Record empty{STRING_ARRAY_ARG_HANDLE, 0};
    static constexpr ArgumentConverter convert = StringArray_convert;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

// A member of one enumeration, by its `X_convert`.
template <ArgumentConverter Convert>
struct EnumerationArgument {
    using Record = int32_t;
    static constexpr Record empty = 0;
    static constexpr ArgumentConverter convert = Convert;
    static Record pass(Record record) noexcept { return record; }
};

// An options object (None: 0), by its class's `X_convert`.
template <ArgumentConverter Convert>
struct OptionsArgument {
    using Record = clr_handle;
    static constexpr Record empty = 0;
    static constexpr ArgumentConverter convert = Convert;
    static Record pass(Record record) noexcept { return record; }
};

// Results. After the call only a pending error decides: NULL, else the result. refuses() is
// asked once the arguments parsed; true (with TypeError pending) turns the try into a refusal.

// A converting overload: its delegate returns nothing that is read.
struct NoResult {
    static bool refuses() noexcept { return false; }
    template <class Call>
    static PyObject *finish(Call call) noexcept
    {
        call();
        if (PyErr_Occurred() != nullptr)
            return nullptr;
        Py_RETURN_NONE;
    }
};

// A text extraction: the handle of a .NET array of SlideText, wrapped as the typed array (None for
// a null handle). A handle that comes with an error is released.
struct SlideTextArrayResult {
    static bool refuses() noexcept;
    template <class Call>
    static PyObject *finish(Call call) noexcept
    {
        const clr_handle handle = call();
        if (PyErr_Occurred() != nullptr) {
            release_handle(handle);
            return nullptr;
        }
        return wrap_handle_as_type(handle, slide_text_array_type());
    }
};

enum class Tried {
    refused,  // the arguments did not fit: the refusal is pending
    called,   // the delegate ran: *result is the outcome (null with the error pending)
};

using ProcessAttempt = Tried (*)(const GeneratedTableHead &table, const char *const *keywords, PyObject *args,
                                 PyObject *kwargs, PyObject **result) noexcept;

struct ProcessOverload {
    const char *const *keywords;  // in argument order, null-terminated
    ProcessAttempt attempt;
};

// One overload: `Delegate` is its field in the class's table, Kinds its arguments in order.
template <auto Delegate, class Result, class... Kinds>
class Overload {
    using Table = typename DelegateField<decltype(Delegate)>::table;
    using Records = std::tuple<typename Kinds::Record...>;
    using Positions = std::index_sequence_for<Kinds...>;
    static constexpr const char *formats[] = {"", "O&", "O&O&", "O&O&O&", "O&O&O&O&"};
    static_assert(sizeof...(Kinds) < std::size(formats), "an overload of more arguments needs its format");

    template <std::size_t... I>
    static bool parse(PyObject *args, PyObject *kwargs, const char *const *keywords, Records &records,
                      std::index_sequence<I...>) noexcept
    {
        // The parser reads the keyword list only; its older declarations lack the const.
        auto arguments = std::tuple_cat(
            std::make_tuple(args, kwargs, formats[sizeof...(Kinds)], const_cast<char **>(keywords)),
            std::make_tuple(Kinds::convert, static_cast<void *>(&std::get<I>(records)))...);
        return std::apply([](auto... parsed) { return PyArg_ParseTupleAndKeywords(parsed...); }, arguments) != 0;
    }

    template <std::size_t... I>
    static auto call(const Table &table, const Records &records, std::index_sequence<I...>) noexcept
    {
        return (table.*Delegate)(Kinds::pass(std::get<I>(records))...);
    }

public:
    static Tried attempt(const GeneratedTableHead &head, const char *const *keywords, PyObject *args,
                         PyObject *kwargs, PyObject **result) noexcept
    {
        Records records{Kinds::empty...};
        if (!parse(args, kwargs, keywords, records, Positions{}) || Result::refuses())
            return Tried::refused;
        const auto &table = static_cast<const Table &>(head);
        *result = Result::finish([&] { return call(table, records, Positions{}); });
        return Tried::called;
    }
};

// An entry of a class's overload list: process_overload<&Table::call_000_Process, NoResult,
// FileNameArgument, FileNameArgument>(keywords), the keywords one per argument, then null.
template <auto Delegate, class Result, class... Kinds, std::size_t N>
constexpr ProcessOverload process_overload(const char *const (&keywords)[N]) noexcept
{
    static_assert(N == sizeof...(Kinds) + 1, "one keyword per argument, then null");
    return {keywords, Overload<Delegate, Result, Kinds...>::attempt};
}

// The exception with which one try was refused, normalised, kept whole until it is reported or
// dropped.
class RefusedTry {
public:
    RefusedTry() noexcept = default;
    RefusedTry(const RefusedTry &) = delete;
    RefusedTry &operator=(const RefusedTry &) = delete;
    ~RefusedTry() { clear(); }

    void fetch() noexcept;     // takes the pending exception off the thread
    void restore() noexcept;   // raises it again, as it was
    PyObject *text() const noexcept;  // str() of its value: a new reference, or null
    void clear() noexcept;

private:
    PyObject *type_ = nullptr;
    PyObject *value_ = nullptr;
    PyObject *traceback_ = nullptr;
};

// The body of every `X_process`; `refused` has one slot per overload.
PyObject *dispatch_overloads(const GeneratedReadiness &readiness, const GeneratedTableHead &table,
                             std::span<const ProcessOverload> overloads, std::span<RefusedTry> refused,
                             PyObject *args, PyObject *kwargs) noexcept;

// `X_process`: `readiness` is the class's (asking it first binds the table), checked before
// any argument is looked at; then the tries.
template <std::size_t N>
PyObject *dispatch_process(const GeneratedReadiness &readiness, const GeneratedTableHead &table,
                           const ProcessOverload (&overloads)[N], PyObject *args, PyObject *kwargs) noexcept
{
    std::array<RefusedTry, N> refused;
    return dispatch_overloads(readiness, table, overloads, refused, args, kwargs);
}

}  // namespace kalvero
