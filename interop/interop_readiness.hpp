// Whether each interop wrapper type can be used: summed up once, at the type's first use, from the
// delegate tables that its code calls, and kept for the process. tp_new and the static cast
// methods check it; instance methods and slots do not, as an instance exists only once it passed.
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

struct TypeReadiness {
    bool failed = false;
    bool base_failed = false;   // the failed table is not the type's own (first) one
    std::string_view message;   // that table's binding error, which lives as long as the table
};

const TypeReadiness &ArrayWrapper_ready() noexcept;
const TypeReadiness &ArrListWrapper_ready() noexcept;
const TypeReadiness &ColBaseWrapper_ready() noexcept;
const TypeReadiness &RoColBaseWrapper_ready() noexcept;
const TypeReadiness &StreamWrapper_ready() noexcept;

// The raising rule: false when ready; otherwise TypeError with the message, and when base_failed
// the TypeError "one or more refereced type is not initialized" chained onto it; then true.
bool check_ready(const TypeReadiness &readiness) noexcept;

// The raising form of the types without a readiness getter (and of _StreamWrapper): true when the
// type is not ready, with the TypeError raised.
bool IColWrapper_check_ready() noexcept;
bool IDisposableWrapper_check_ready() noexcept;
bool IListWrapper_check_ready() noexcept;
bool IterWrapper_check_ready() noexcept;
bool IterableWrapper_check_ready() noexcept;
bool StreamWrapper_check_ready() noexcept;

// True and a copy of _ArrayWrapper's message in *text when that type is not ready; false, *text
// untouched, otherwise.
bool ArrayWrapper_ready_message(std::string *text) noexcept;

}  // namespace kalvero
