#include "interop/interop_readiness.hpp"

#include <Python.h>

#include <new>
#include <span>

#include "interop/interop_tables.hpp"
#include "interop/setup_errors.hpp"

namespace kalvero {

namespace {

// Consulting a table binds it if this is its first use.
using ConsultTable = const TableBinding &(*)() noexcept;

template <auto Getter>
const TableBinding &consult() noexcept
{
    return Getter();
}

// The tables of each type, its own first; the first failed one decides, and those after it are
// not consulted.
constexpr ConsultTable kArrayWrapperTables[] = {consult<KaApiArray_delegates>, consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kArrListWrapperTables[] = {consult<KaApiArrayList_delegates>,
                                                  consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kColBaseWrapperTables[] = {consult<KaApiCollectionBase_delegates>,
                                                  consult<KaApiCntList_delegates>,
                                                  consult<KaApiCntCollection_delegates>,
                                                  consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kRoColBaseWrapperTables[] = {consult<KaApiReadOnlyCollectionBase_delegates>,
                                                    consult<KaApiCntCollection_delegates>,
                                                    consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kIColWrapperTables[] = {consult<KaApiCntCollection_delegates>,
                                               consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kIListWrapperTables[] = {consult<KaApiCntList_delegates>, consult<KaApiCntCollection_delegates>,
                                                consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kIDisposableWrapperTables[] = {consult<KaApiDisposable_delegates>};
constexpr ConsultTable kIterWrapperTables[] = {consult<KaApiEnumerator_delegates>};
constexpr ConsultTable kIterableWrapperTables[] = {consult<KaApiEnumerable_delegates>};
constexpr ConsultTable kStreamWrapperTables[] = {consult<KaApiStream_delegates>};

TypeReadiness sum_up(std::span<const ConsultTable> tables) noexcept
{
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TableBinding &table = tables[i]();
        if (table.failed)
            return {.failed = true, .base_failed = i != 0, .message = table.message};
    }
    return {};
}

// One record per type, computed at its first use (thread-safe, once).
template <const auto &Tables>
const TypeReadiness &readiness() noexcept
{
    static const TypeReadiness record = sum_up(Tables);
    return record;
}

}  // namespace

const TypeReadiness &ArrayWrapper_ready() noexcept
{
    return readiness<kArrayWrapperTables>();
}

const TypeReadiness &ArrListWrapper_ready() noexcept
{
    return readiness<kArrListWrapperTables>();
}

const TypeReadiness &ColBaseWrapper_ready() noexcept
{
    return readiness<kColBaseWrapperTables>();
}

const TypeReadiness &RoColBaseWrapper_ready() noexcept
{
    return readiness<kRoColBaseWrapperTables>();
}

const TypeReadiness &StreamWrapper_ready() noexcept
{
    return readiness<kStreamWrapperTables>();
}

bool check_ready(const TypeReadiness &readiness) noexcept
{
    if (!readiness.failed)
        return false;
    // The binding texts are narrow UTF-8 made from .NET names; never let a bad byte hide the failure.
    PyObject *message = PyUnicode_DecodeUTF8(readiness.message.data(),
                                             static_cast<Py_ssize_t>(readiness.message.size()), "replace");
    if (message != nullptr) {
        PyErr_SetObject(PyExc_TypeError, message);
        Py_DECREF(message);
    }
    if (readiness.base_failed)
        raise_chained(PyExc_TypeError, "one or more refereced type is not initialized");
    return true;
}

bool IColWrapper_check_ready() noexcept
{
    return check_ready(readiness<kIColWrapperTables>());
}

bool IDisposableWrapper_check_ready() noexcept
{
    return check_ready(readiness<kIDisposableWrapperTables>());
}

bool IListWrapper_check_ready() noexcept
{
    return check_ready(readiness<kIListWrapperTables>());
}

bool IterWrapper_check_ready() noexcept
{
    return check_ready(readiness<kIterWrapperTables>());
}

bool IterableWrapper_check_ready() noexcept
{
    return check_ready(readiness<kIterableWrapperTables>());
}

bool StreamWrapper_check_ready() noexcept
{
    return check_ready(StreamWrapper_ready());
}

bool ArrayWrapper_ready_message(std::string *text) noexcept
{
    const TypeReadiness &record = ArrayWrapper_ready();
    if (!record.failed)
        return false;
    try {
        text->assign(record.message);
    } catch (const std::bad_alloc &) {
        // The failure is what the caller needs; the text is only its explanation.
    }
    return true;
}

}  // namespace kalvero
