#include "standin/interop/slide_texts.h"

#include <memory>

namespace standin {

clr_handle new_slide_text(const SlideTexts &texts, bool handed_out)
{
    auto state = std::make_shared<LibraryObject>(kSlideText);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i])
            state->values[i].string = stored_string_from_utf8(*texts[i]);
    return new_library_object(kSlideText, std::move(state), handed_out);
}

clr_handle new_slide_text_array(std::vector<OwnedHandle> elements)
{
    auto state = std::make_shared<SlideTextList>();
    state->elements = std::move(elements);
    return new_library_object(kSlideTextArray, std::move(state), true);
}

clr_handle slide_text_array_of(const std::vector<Slide> &slides)
{
    std::vector<OwnedHandle> elements;
    for (const Slide &slide : slides) {
        elements.emplace_back(
            new_slide_text({slide.text, slide.master, slide.layout, slide.notes, slide.comments}, false));
        if (elements.back().get() == 0)
            return 0;
    }
    return new_slide_text_array(std::move(elements));
}

}  // namespace standin
