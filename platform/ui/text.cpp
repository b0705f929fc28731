/*
 * Builds text elements, raising a font size below 1 whether it comes from the constructor or the
 * setter.
 */
#include "platform/ui/text.h"

#include "platform/core/log.h"

namespace tl {

Text::Text() {
    raycastTarget_ = false;
}

Text::Text(std::string text, int fontSize) : text_(std::move(text)) {
    raycastTarget_ = false;
    setFontSize(fontSize);
}

void Text::setFontSize(int size) {
    if (size < 1) {
        logWarning("Font size " + std::to_string(size) + " raised to 1");
        size = 1;
    }
    fontSize_ = size;
}

}  // namespace tl
