/*
 * Places each button and tests it against the pointer in the same call, with active_ carrying the
 * pressed button's id from frame to frame until the pointer is up.
 */
#include "platform/ui/gui.h"

#include <algorithm>

namespace tl {

void Gui::beginPass(int screenHeight, bool pressed, bool held, bool released, const Vec2& pointer) {
    screenHeight_ = screenHeight;
    pressed_ = pressed;
    held_ = held;
    released_ = released;
    pointer_ = pointer;
    buttons_.clear();
    labelsSeen_.clear();
    // A press on empty space lets go of the old one.
    if (pressed_) active_.clear();
}

void Gui::endPass() {
    // Runs after the buttons because button() still needs active_ in the release frame to report
    // the click.
    if (released_ || (!held_ && !pressed_)) active_.clear();
}

bool Gui::button(const std::string& label) {
    const auto repeat = std::count(labelsSeen_.begin(), labelsSeen_.end(), label);
    labelsSeen_.push_back(label);
    const std::string id = label + '\n' + std::to_string(repeat);

    const float index = float(buttons_.size());
    // On a 600-pixel-high screen with the default layout, the first button gets y = 600 - 10 - 40
    // = 550 and the second 502.
    const Vec2 size = layout_.buttonSize;
    const Rect rect{
        layout_.margin.x,
        float(screenHeight_) - layout_.margin.y - size.y - index * (size.y + layout_.spacing),
        size.x, size.y};
    const bool over = rect.contains(pointer_);
    if (pressed_ && over) active_ = id;
    const bool mine = active_ == id;
    const bool clicked = released_ && over && mine;
    buttons_.push_back({label, rect, held_ && !released_ && over && mine, clicked});
    return clicked;
}

}  // namespace tl
