#include "standin/interop/object_answers.h"

#include <unordered_map>

namespace standin {
namespace {

// Handles are never reused, so an entry never applies to another object.
std::unordered_map<clr_handle, ObjectAnswers> &answers()
{
    static auto *table = new std::unordered_map<clr_handle, ObjectAnswers>;  // outlives exit handlers
    return *table;
}

}  // namespace

const ObjectAnswers *answers_for(clr_handle handle)
{
    const auto found = answers().find(handle);
    return found != answers().end() ? &found->second : nullptr;
}

ObjectAnswers &answers_to_set(clr_handle handle)
{
    return answers()[handle];
}

}  // namespace standin
