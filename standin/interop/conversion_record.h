// The record a conversion writes to its output file: one line of JSON telling what reached the
// library (the format is in standin/README.md, "Record").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "standin/interop/library_objects.h"
#include "standin/interop/presentation_library.h"

namespace standin {

struct ConversionRecord {
    std::string_view class_name;
    std::string_view overload;
    std::string format;
    std::vector<std::u32string> inputs;
    std::u32string output;
    const LibraryObject *options = nullptr;  // null: none
    std::vector<Slide> slides;
};

std::string record_text(const ConversionRecord &record);

}  // namespace standin
