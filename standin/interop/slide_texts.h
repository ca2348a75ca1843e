// SlideText objects and the Kalvero.SlideText[] that a text extraction answers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "standin/interop/library_objects.h"
#include "standin/interop/presentation_library.h"

namespace standin {

// Text, MasterText, LayoutText, NotesText, CommentsText, in UTF-8; nullopt: a null text.
using SlideTexts = std::array<std::optional<std::string>, 5>;

// A new SlideText; 0 after raising.
clr_handle new_slide_text(const SlideTexts &texts, bool handed_out);

// A new Kalvero.SlideText[] of these elements (0: a null element), for the caller; 0 after
// raising.
clr_handle new_slide_text_array(std::vector<OwnedHandle> elements);

// The array of a presentation's slides, for the caller; 0 after raising.
clr_handle slide_text_array_of(const std::vector<Slide> &slides);

}  // namespace standin
