// `process` of the converter classes: one static method over the overloads of one .NET method.
// Python has no overloading, so the overloads are tried in their fixed order, each parsed with all
// its arguments required; the first whose arguments all convert is called, and its outcome is the
// result. When none parses, the caller learns why each was refused.
//
// A refusal of the parser is an exception made, fetched and kept: several times the cost of the
// call itself. So each overload is first fitted without raising (the count of arguments, the
// keywords, and each argument kind's own test of its object), and only the first that surely fits
// is converted and called. Only when none surely fits, or one can be judged by its converter alone
// (.NET decides whether it accepts a wrapper of another class), do the overloads go through the
// parser one after the other, as they always did: the same refusals, texts and converter calls.
//
// A generated source lists a class's overloads with process_overload<> and hands them to
// dispatch_process; fitting, parsing, the call and the failure report are here. The chosen
// delegate is called straight through its field of the bound table.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>

#include "api/argument_fit.hpp"
#include "api/generated_table.hpp"
#include "api/string_array.hpp"
#include "host/delegate_binding.hpp"
#include "host/interop_contract.h"
#include "interop/clr_call.hpp"
#include "interop/pyref.hpp"
#include "interop/python_streams.hpp"
#include "interop/string_view.hpp"
#include "interop/wrappers.hpp"

namespace kalvero {

using ArgumentConverter = int (*)(PyObject *object, void *record);
// Not noexcept: a file is recognised by instance tests of abstract classes, which can run Python.
using ArgumentFit = Fit (*)(PyObject *object);

// What convert_to_stream would answer, as far as that is known without asking .NET.
Fit stream_fits(PyObject *object);

// What convert_to_string_view would answer: None, or a str ready to be viewed.
Fit string_view_fits(PyObject *object) noexcept;

// Argument kinds. Each gives the record its converter fills, the record's state before every try,
// the converter's answer told in advance, and what the delegate receives: records by address,
// enumeration values and handles by value. Records borrow from the arguments, which the caller
// keeps alive through the call.

struct FileNameArgument {
    using Record = StringView;
    static constexpr Record empty{-1, 0, nullptr};
    static constexpr ArgumentConverter convert = convert_to_string_view;
    static constexpr ArgumentFit fits = string_view_fits;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

struct StreamArgument {
    using Record = StreamArg;
    static constexpr Record empty{STREAM_ARG_HANDLE, 0};
    static constexpr ArgumentConverter convert = convert_to_stream;
    static constexpr ArgumentFit fits = stream_fits;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

struct FileNameListArgument {
    using Record = StringArrayArg;
    static constexpr Record empty{STRING_ARRAY_ARG_HANDLE, 0};
    static constexpr ArgumentConverter convert = StringArray_convert;
    static constexpr ArgumentFit fits = StringArray_fits;
    static const Record *pass(const Record &record) noexcept { return &record; }
};

// A member of one enumeration, by its `X_convert` and `X_fits`.
template <ArgumentConverter Convert, ArgumentFit Fits>
struct EnumerationArgument {
    using Record = int32_t;
    static constexpr Record empty = 0;
    static constexpr ArgumentConverter convert = Convert;
    static constexpr ArgumentFit fits = Fits;
    static Record pass(Record record) noexcept { return record; }
};

// An options object (None: 0), by its class's `X_convert` and `X_fits`.
template <ArgumentConverter Convert, ArgumentFit Fits>
struct OptionsArgument {
    using Record = clr_handle;
    static constexpr Record empty = 0;
    static constexpr ArgumentConverter convert = Convert;
    static constexpr ArgumentFit fits = Fits;
    static Record pass(Record record) noexcept { return record; }
};

// Results. After the call only a pending error decides: NULL, else the result. refuses() is
// asked once the arguments parsed; true (with TypeError pending) turns the try into a refusal.

// A converting overload: its delegate returns nothing that is read.
struct NoResult {
    static bool available() noexcept { return true; }
    static bool refuses() noexcept { return false; }
    static PyObject *finish(ClrOutcome<void> outcome)
    {
        if (outcome.failed)
            return nullptr;
        Py_RETURN_NONE;
    }
};

// The most arguments an overload has.
inline constexpr std::size_t kMaxProcessArguments = 4;

enum class Tried {
    refused,  // the arguments did not fit: the refusal is pending
    called,   // the delegate ran: *result is the outcome (null with the error pending)
};

// The objects a call's arguments took from its keyword dict, each held by a reference of our own
// until the call is over: the dict may be the caller's own (`f(**d)` before 3.9 passes it), and
// the fits and converters can run Python code that empties it. Positional objects need no hold:
// the caller keeps the tuple, and a tuple does not change.
class KeptArguments {
public:
    KeptArguments() noexcept = default;
    KeptArguments(const KeptArguments &) = delete;
    KeptArguments &operator=(const KeptArguments &) = delete;
    ~KeptArguments() { clear(); }

    // At most one object per argument: the caller places no more.
    void keep(PyObject *object) noexcept
    {
        Py_INCREF(object);
        objects_[count_++] = object;
    }
    void clear()
    {
        if (count_ != 0)
            release();
    }

private:
    void release();

    PyObject *objects_[kMaxProcessArguments];
    std::size_t count_ = 0;
};

// Fits the call to one overload without raising; when accepted, `slots` holds each argument's
// object in argument order, those taken from `kwargs` held in `kept`.
using ProcessFit = Fit (*)(const char *const *keywords, PyObject *args, PyObject *kwargs,
                           PyObject **slots, KeptArguments &kept);
// Converts the fitted objects and calls; refused (the error pending) only when a converter refused.
using ProcessCall = Tried (*)(const GeneratedTableHead &table, PyObject *const *slots, PyObject **result);
// The parser, then the call.
using ProcessAttempt = Tried (*)(const GeneratedTableHead &table, const char *const *keywords, PyObject *args,
                                 PyObject *kwargs, PyObject **result);
// The parser alone, with the result's refusal after it: what the parser makes of the call.
using ProcessParse = bool (*)(const char *const *keywords, PyObject *args, PyObject *kwargs);

struct ProcessOverload {
    const char *const *keywords;  // in argument order, null-terminated
    ProcessFit fit;
    ProcessCall call;
    ProcessAttempt attempt;
    ProcessParse parses;
};

// Whether the keyword `key` (an exact str) names `keyword`, as the parser compares them.
bool keyword_names(PyObject *key, const char *keyword) noexcept;

// Places the call's arguments into `slots` by position and by keyword, all `count` required: false
// when the parser would refuse the count or a keyword, unknown for a key that is not an exact str
// (its own comparison could run Python code). Each object placed from `kwargs` is held in `kept`,
// which must be empty.
Fit place_arguments(const char *const *keywords, std::size_t count, PyObject *args, PyObject *kwargs,
                    PyObject **slots, KeptArguments &kept) noexcept;

// One overload: `Delegate` is its field in the class's table, Kinds its arguments in order.
template <auto Delegate, class Result, class... Kinds>
class Overload {
    using Table = typename DelegateField<decltype(Delegate)>::table;
    using Records = std::tuple<typename Kinds::Record...>;
    using Positions = std::index_sequence_for<Kinds...>;
    static constexpr const char *formats[] = {"", "O&", "O&O&", "O&O&O&", "O&O&O&O&"};
    static_assert(sizeof...(Kinds) < std::size(formats) && sizeof...(Kinds) <= kMaxProcessArguments,
                  "an overload of more arguments needs its format and more slots");

    template <std::size_t... I>
    static bool parse(PyObject *args, PyObject *kwargs, const char *const *keywords, Records &records,
                      std::index_sequence<I...>)
    {
        // The parser reads the keyword list only; its older declarations lack the const.
        auto arguments = std::tuple_cat(
            std::make_tuple(args, kwargs, formats[sizeof...(Kinds)], const_cast<char **>(keywords)),
            std::make_tuple(Kinds::convert, static_cast<void *>(&std::get<I>(records)))...);
        return std::apply([](auto... parsed) { return PyArg_ParseTupleAndKeywords(parsed...); }, arguments) != 0;
    }

    // In argument order, up to the first refusal, as the parser runs the converters.
    template <std::size_t... I>
    static Fit fit_objects(PyObject *const *slots, std::index_sequence<I...>)
    {
        Fit total = Fit::accepted;
        (void)(add_fit(total, Kinds::fits(slots[I])) && ...);
        return total;
    }

    template <std::size_t... I>
    static bool convert(PyObject *const *slots, Records &records, std::index_sequence<I...>)
    {
        return (Kinds::convert(slots[I], &std::get<I>(records)) && ...);
    }

    template <std::size_t... I>
    static PyObject *call(const Table &table, const Records &records, std::index_sequence<I...>)
    {
        return Result::finish(clr_call(table.*Delegate, Kinds::pass(std::get<I>(records))...));
    }

public:
    static Fit fit(const char *const *keywords, PyObject *args, PyObject *kwargs, PyObject **slots,
                   KeptArguments &kept)
    {
        if (!Result::available())
            return Fit::refused;
        const Fit placed = place_arguments(keywords, sizeof...(Kinds), args, kwargs, slots, kept);
        return placed == Fit::accepted ? fit_objects(slots, Positions{}) : placed;
    }

    static Tried call_fitted(const GeneratedTableHead &head, PyObject *const *slots, PyObject **result)
    {
        Records records{Kinds::empty...};
        if (!convert(slots, records, Positions{}))
            return Tried::refused;
        *result = call(static_cast<const Table &>(head), records, Positions{});
        return Tried::called;
    }

    static Tried attempt(const GeneratedTableHead &head, const char *const *keywords, PyObject *args,
                         PyObject *kwargs, PyObject **result)
    {
        Records records{Kinds::empty...};
        if (!parse(args, kwargs, keywords, records, Positions{}) || Result::refuses())
            return Tried::refused;
        *result = call(static_cast<const Table &>(head), records, Positions{});
        return Tried::called;
    }

    static bool parses(const char *const *keywords, PyObject *args, PyObject *kwargs)
    {
        Records records{Kinds::empty...};
        return parse(args, kwargs, keywords, records, Positions{}) && !Result::refuses();
    }
};

// An entry of a class's overload list: process_overload<&Table::call_000_Process, NoResult,
// FileNameArgument, FileNameArgument>(keywords), the keywords one per argument, then null.
template <auto Delegate, class Result, class... Kinds, std::size_t N>
constexpr ProcessOverload process_overload(const char *const (&keywords)[N]) noexcept
{
    static_assert(N == sizeof...(Kinds) + 1, "one keyword per argument, then null");
    using Entry = Overload<Delegate, Result, Kinds...>;
    return {keywords, Entry::fit, Entry::call_fitted, Entry::attempt, Entry::parses};
}

// The exception with which one try was refused, normalised, kept whole until it is reported or
// dropped.
class RefusedTry {
public:
    RefusedTry() noexcept = default;
    RefusedTry(const RefusedTry &) = delete;
    RefusedTry &operator=(const RefusedTry &) = delete;
    ~RefusedTry()
    {
        if (thread_holds_interpreter())
            clear();
    }

    void fetch() noexcept;     // takes the pending exception off the thread
    void restore() noexcept;   // raises it again, as it was
    PyObject *text() const;  // str() of its value (Python code): a new reference, or null
    void clear() noexcept;

private:
    PyObject *type_ = nullptr;
    PyObject *value_ = nullptr;
    PyObject *traceback_ = nullptr;
};

// Every overload through the parser, in order: the body of `X_process` when no overload surely
// fits. `refused` has one slot per overload. The parser reads the keywords from a copy of its
// own: it fetches each object just before converting it, borrowed, and a later converter's Python
// code could drop an earlier one from the caller's dict while .NET is yet to read it.
PyObject *try_every_overload(const GeneratedTableHead &table, std::span<const ProcessOverload> overloads,
                             std::span<RefusedTry> refused, PyObject *args, PyObject *kwargs);

// The body of every `X_process`: readiness first (asking it binds the table), before any argument
// is looked at; then the first overload that surely fits, or every overload through the parser.
template <std::size_t N>
PyObject *dispatch_process(const GeneratedReadiness &readiness, const GeneratedTableHead &table,
                           const ProcessOverload (&overloads)[N], PyObject *args, PyObject *kwargs)
{
    if (raise_if_not_ready(readiness))
        return nullptr;
    PyObject *slots[kMaxProcessArguments];
    KeptArguments kept;
    for (const ProcessOverload &overload : overloads) {
        kept.clear();
        const Fit fit = overload.fit(overload.keywords, args, kwargs, slots, kept);
        if (fit == Fit::refused)
            continue;
        if (fit == Fit::accepted) {
            PyObject *result = nullptr;
            if (overload.call(table, slots, &result) == Tried::called)
                return result;
            // A converter refused what its kind accepted: the parser words it, with the others.
            PyErr_Clear();
        }
        break;
    }
    std::array<RefusedTry, N> refused;
    return try_every_overload(table, overloads, refused, args, kwargs);
}

}  // namespace kalvero
