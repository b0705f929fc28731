#pragma once
// A line or block of text inside its UiRect. Not a raycast target unless asked.
#include <string>

#include "platform/ui/ui_graphic.h"

namespace tl {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public ComponentOf<Text, UiGraphic> {
  public:
    Text();
    explicit Text(std::string text, int fontSize = 14);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // In canvas units; at least 1 (smaller sizes are raised with a warning).
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    // Colour markup ("<color=red>...</color>", see rich_text.h) is drawn as colour.
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }

  private:
    std::string text_;
    int fontSize_ = 14;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    bool bold_ = false;
    bool richText_ = false;
};

}  // namespace tl
