#pragma once
// Colour markup in UI text: "<color=red>...</color>" or "<color=#ff8800>..." (also #rrggbbaa).
// Tags nest; a tag that is not well formed, or a closing tag with nothing open, stays as text.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

struct RichText {
    struct Span {
        std::size_t begin = 0, end = 0;  // byte range in `plain`
        Color color;
    };
    std::string plain;        // the text with the markup taken out
    std::vector<Span> spans;  // in order, covering all of `plain`, none empty
};

RichText parseRichText(const std::string& text, const Color& base);

}  // namespace tl
