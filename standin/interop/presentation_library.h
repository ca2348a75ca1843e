// The stand-in presentation library: its file names, its small text format of presentations, and
// the files it reads and writes, each failure raised as the .NET exception a user would meet.
// The format is told in standin/README.md ("Presentation format").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/interop/library_objects.h"

namespace standin {

// Texts in UTF-8; a text not given is empty.
struct Slide {
    std::string text;
    std::string master;
    std::string layout;
    std::string notes;
    std::string comments;
};

// A file name as it arrived, and as a path of this machine.
struct FileName {
    std::u32string points;
    std::string path;
};

// The name of a string argument (nullopt: null); nullopt after raising ArgumentNullException,
// or ArgumentException for an empty or illegal name.
std::optional<FileName> file_name_argument(const std::optional<StoredString> &name, std::string_view parameter);

// The name with its extension replaced (or added).
std::optional<FileName> with_extension(const FileName &name, std::u32string_view extension);

// The full path, as .NET messages show it.
std::string full_path(const std::string &path);

// Appends the presentation's slides; false after raising.
bool read_presentation(const FileName &name, std::vector<Slide> *slides);

// Appends the slides of a presentation read whole from a stream; false after raising.
bool read_stream_presentation(std::string_view text, std::vector<Slide> *slides);

// Writes text as the whole file; false after raising.
bool write_file(const FileName &name, std::string_view text);

// The presentation of a text; nullopt with *line and *reason set when it is malformed.
std::optional<std::vector<Slide>> parse_presentation(std::string_view text, int *line, std::string *reason);

}  // namespace standin
