// Answers a test sets for one object, in place of the ObjectHost behaviours of its type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/interop_contract.h"

namespace standin {

struct ObjectAnswers {
    std::optional<int32_t> hash;
    bool set_text = false;            // ToStringOfObj answers text, or 0 without raising when none
    std::optional<std::string> text;
    std::optional<uint8_t> equal;     // IsEqualsOfObj's byte for any other operand
};

// The answers set for a handle, or null.
const ObjectAnswers *answers_for(clr_handle handle);
ObjectAnswers &answers_to_set(clr_handle handle);

}  // namespace standin
