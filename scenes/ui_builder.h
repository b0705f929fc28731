#pragma once
// Small helpers the scene builders use to lay out UI: rectangles, panels, labels and buttons
// in canvas units (the runner's canvas has a 1920x1080 reference). Data only: the builders
// wire the buttons to the components that act.
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace tl {
class Button;
class HoldButton;
class Image;
class Object;
class World;
}  // namespace tl

namespace scenes::ui {

inline constexpr tl::Color kInk{1, 1, 1, 1};
inline constexpr tl::Color kPanel{0.10f, 0.14f, 0.11f, 1};
inline constexpr tl::Color kDim{0.02f, 0.04f, 0.03f, 0.55f};
inline constexpr tl::Color kGold{1.0f, 0.80f, 0.22f, 1};
inline constexpr tl::Color kGreen{0.30f, 0.72f, 0.36f, 1};
inline constexpr tl::Color kOrange{0.96f, 0.56f, 0.18f, 1};
inline constexpr tl::Color kBlue{0.24f, 0.55f, 0.92f, 1};
inline constexpr tl::Color kGrey{0.42f, 0.45f, 0.43f, 1};
inline constexpr tl::Color kRed{0.86f, 0.30f, 0.26f, 1};

// An element centred `offset` from a point anchor of its parent (anchor (0.5, 0.5) is the
// centre, (0, 1) the top-left corner, ...).
tl::Object& element(tl::World& world, tl::Object& parent, const std::string& name, tl::Vec2 size,
                    tl::Vec2 offset = {0, 0}, tl::Vec2 anchor = {0.5f, 0.5f});
// An element covering its whole parent.
tl::Object& fill(tl::World& world, tl::Object& parent, const std::string& name);
// A coloured rectangle that catches the pointer (so presses do not fall through to the game).
tl::Image& panel(tl::Object& object, const tl::Color& color);
// A text filling `object`.
tl::Text& text(tl::World& world, tl::Object& object, const std::string& caption, int fontSize,
               tl::TextAlignment alignment = tl::TextAlignment::MiddleCenter,
               const tl::Color& color = kInk, bool bold = true);
// A text with a soft dark shadow under it, readable over the bright sky and clouds.
tl::Text& shadowedText(tl::World& world, tl::Object& object, const std::string& caption,
                       int fontSize, const tl::Color& color = kInk);
// A rounded button of the colour with a centred caption; the caller wires onClick.
tl::Button& button(tl::World& world, tl::Object& parent, const std::string& name,
                   const std::string& caption, tl::Vec2 size, tl::Vec2 offset,
                   const tl::Color& color, int fontSize = 44, tl::Vec2 anchor = {0.5f, 0.5f});
// The same look for a control that is held rather than clicked (pedals, steering pads).
tl::HoldButton& holdButton(tl::World& world, tl::Object& parent, const std::string& name,
                           const std::string& caption, tl::Vec2 size, tl::Vec2 offset,
                           const tl::Color& color, int fontSize = 44,
                           tl::Vec2 anchor = {0.5f, 0.5f});
// The coin balance as every screen shows it: a gold coin and the number beside it, in an
// element named "Coins"; returns the number's label ("0" until the screen fills it).
tl::Text& coinBalance(tl::World& world, tl::Object& parent, tl::Vec2 offset, tl::Vec2 anchor);
// A full-screen dimmer with a centred panel on it; returns the panel.
tl::Object& dialog(tl::World& world, tl::Object& dimmer, tl::Vec2 size, const std::string& title);

}  // namespace scenes::ui
