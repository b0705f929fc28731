/*
 * Creates UI objects by adding a UiRect to each new world object and then stacking images, text
 * and pressable components on it. Rectangles come from two places: element for a fixed size at an
 * anchor point, and fill for one that covers its parent. The larger helpers combine these with
 * panel and text, and return the part a caller is likely to change or wire up.
 */
#include "scenes/ui_builder.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/hold_button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace scenes::ui {

tl::Object& element(tl::World& world, tl::Object& parent, const std::string& name, tl::Vec2 size,
                    tl::Vec2 offset, tl::Vec2 anchor) {
    tl::Object& o = world.create(name, &parent);
    tl::UiRect& r = o.add<tl::UiRect>();
    // Both anchors sit on one point, so the rectangle does not stretch with its parent and the
    // size delta is its whole size. In fill the anchors span the parent, so there a zero delta
    // means an exact fit.
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(offset);
    return o;
}

tl::Object& fill(tl::World& world, tl::Object& parent, const std::string& name) {
    tl::Object& o = world.create(name, &parent);
    tl::UiRect& r = o.add<tl::UiRect>();
    r.setAnchors({0, 0}, {1, 1});
    r.setSizeDelta({0, 0});
    return o;
}

tl::Image& panel(tl::Object& object, const tl::Color& color) {
    return object.add<tl::Image>("", color);
}

tl::Text& text(tl::World& world, tl::Object& object, const std::string& caption, int fontSize,
               tl::TextAlignment alignment, const tl::Color& color, bool bold) {
    tl::Object& label = fill(world, object, object.name() + " Text");
    tl::Text& t = label.add<tl::Text>(caption, fontSize);
    t.setAlignment(alignment);
    t.setColor(color);
    t.setBold(bold);
    // The label covers the whole object, so as a raycast target it would lie between the pointer
    // and the button below.
    t.setRaycastTarget(false);
    return t;
}

tl::Text& shadowedText(tl::World& world, tl::Object& object, const std::string& caption,
                       int fontSize, const tl::Color& color) {
    // Made before the front label so that it lies beneath it.
    tl::Text& shadow = text(world, object, caption, fontSize, tl::TextAlignment::MiddleCenter,
                            {0.05f, 0.08f, 0.06f, 0.55f});
    // The drop is 4% of the font size but at least 2 units: size 72 gives 2.88, while size 44
    // would give 1.76 and is raised to 2.
    const float drop = std::max(2.0f, float(fontSize) * 0.04f);
    shadow.object().get<tl::UiRect>()->setAnchoredPosition({drop, -drop});
    // text names both labels alike, so the shadow is renamed to leave the usual name to the front
    // label.
    shadow.object().setName(object.name() + " Shadow");
    return text(world, object, caption, fontSize, tl::TextAlignment::MiddleCenter, color);
}

tl::Button& button(tl::World& world, tl::Object& parent, const std::string& name,
                   const std::string& caption, tl::Vec2 size, tl::Vec2 offset,
                   const tl::Color& color, int fontSize, tl::Vec2 anchor) {
    tl::Object& o = element(world, parent, name, size, offset, anchor);
    panel(o, color);
    tl::Button& b = o.add<tl::Button>();
    text(world, o, caption, fontSize);
    return b;
}

tl::HoldButton& holdButton(tl::World& world, tl::Object& parent, const std::string& name,
                           const std::string& caption, tl::Vec2 size, tl::Vec2 offset,
                           const tl::Color& color, int fontSize, tl::Vec2 anchor) {
    tl::Object& o = element(world, parent, name, size, offset, anchor);
    panel(o, color);
    tl::HoldButton& b = o.add<tl::HoldButton>();
    text(world, o, caption, fontSize);
    return b;
}

tl::Object& dialog(tl::World& world, tl::Object& dimmer, tl::Vec2 size, const std::string& title) {
    panel(dimmer, kDim);
    tl::Object& box = element(world, dimmer, dimmer.name() + " Panel", size);
    panel(box, kPanel);
    // Anchored to the middle of the top edge: 120 high and centred 80 below it, the title spans 20
    // to 140 units down, with 40 free at each side.
    tl::Object& heading =
        element(world, box, dimmer.name() + " Title", {size.x - 80, 120}, {0, -80}, {0.5f, 1});
    text(world, heading, title, 72, tl::TextAlignment::MiddleCenter, kGold);
    return box;
}

tl::Text& coinBalance(tl::World& world, tl::Object& parent, tl::Vec2 offset, tl::Vec2 anchor) {
    tl::Object& coins = element(world, parent, "Coins", {360, 110}, offset, anchor);
    // Within the 360 wide element the icon covers x -162 to -98 and the number -80 to 160, leaving
    // a gap of 18 between them.
    tl::Object& coinIcon = element(world, coins, "Coin Icon", {64, 64}, {-130, 0});
    panel(coinIcon, kGold).setRaycastTarget(false);
    tl::Object& coinValue = element(world, coins, "Coin Value", {240, 100}, {40, 0});
    return text(world, coinValue, "0", 64, tl::TextAlignment::MiddleLeft);
}

}  // namespace scenes::ui
