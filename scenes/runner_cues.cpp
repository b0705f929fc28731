/*
 * Builds the warnings laid over the running game and connects them to the game manager and the
 * player. The pictures go under one full-size root placed first in the canvas, while the
 * components that drive them get references to those pictures and sit on objects outside the
 * canvas tree. The strain component has no picture here and goes on the player's own object.
 * Nothing is animated in this code: it sets up the starting state and the references.
 */
#include "scenes/runner_cues.h"

#include "frontend/held_up_cue.h"
#include "frontend/turn_indicator.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "runner/animal_strain.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

using tl::Vec2;
using namespace scenes::ui;

const tl::Color kWarningRed{0.92f, 0.12f, 0.10f, 1};
// The edge glow: narrow bands from the edge inwards, fading out, so it reads as a soft glow.
constexpr int kGlowBands = 12;
// Twelve bands of 13 units make a glow 156 units deep.
constexpr float kGlowBand = 13;
constexpr float kGlowEdgeAlpha = 0.6f;

// A picture that lets taps through to the game below.
tl::Image& shape(tl::Object& object, const tl::Color& color) {
    tl::Image& image = panel(object, color);
    image.setRaycastTarget(false);
    return image;
}

// One band along an edge: anchored to that edge and `inset` in from it.
tl::Image& band(tl::World& world, tl::Object& parent, const std::string& name, Vec2 anchorMin,
                Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 inset) {
    // One component of the size is 0 because the anchors already stretch the band along its edge;
    // the other is its depth.
    tl::Object& o = world.create(name, &parent);
    tl::UiRect& r = o.add<tl::UiRect>();
    r.setAnchors(anchorMin, anchorMax);
    r.setPivot(pivot);
    r.setSizeDelta(size);
    r.setAnchoredPosition(inset);
    return shape(o, kWarningRed);
}

void buildHeldUpCue(tl::World& world, tl::Object& root, GameManager& manager,
                    PlayerController& player) {
    tl::Object& glow = fill(world, root, "HeldUpCue");
    HeldUpCue& cue = world.create("Held Up Cue").add<HeldUpCue>();
    cue.gameManager = tl::Ref<GameManager>(manager);
    cue.player = tl::Ref<PlayerController>(player);
    cue.glow = tl::Ref<tl::Object>(glow);
    for (int i = 0; i < kGlowBands; ++i) {
        const float in = kGlowBand * float(i);
        const std::string n = " " + std::to_string(i);
        const float fade = 1 - float(i) / kGlowBands;
        // Squaring the fade makes the glow drop quickly: 0.6 at band 0, 0.15 at band 6 and about
        // 0.004 at band 11.
        const float alpha = kGlowEdgeAlpha * fade * fade;
        tl::Image* bands[] = {
            &band(world, glow, "Glow Top" + n, {0, 1}, {1, 1}, {0.5f, 1}, {0, kGlowBand}, {0, -in}),
            &band(world, glow, "Glow Bottom" + n, {0, 0}, {1, 0}, {0.5f, 0}, {0, kGlowBand},
                  {0, in}),
            &band(world, glow, "Glow Left" + n, {0, 0}, {0, 1}, {0, 0.5f}, {kGlowBand, 0}, {in, 0}),
            &band(world, glow, "Glow Right" + n, {1, 0}, {1, 1}, {1, 0.5f}, {kGlowBand, 0},
                  {-in, 0}),
        };
        // The bands are all created in the same opaque red, so the falloff exists only in the
        // alpha stored beside each strip.
        for (tl::Image* b : bands) cue.strips.push_back({tl::Ref<tl::Image>(*b), alpha});
    }
}

// Beside the score: a dark diamond with the arrow, and the caption under it.
void buildTurnArrow(tl::World& world, tl::Object& root, GameManager& manager,
                    PlayerController& player) {
    tl::Object& badge = element(world, root, "TurnArrow", {170, 190}, {300, -112}, {0.5f, 1});
    tl::Object& flash = element(world, badge, "FlipFlash", {104, 104}, {0, 18});
    tl::Image& glow = shape(flash, kGold);
    // A square of 104 turned by 45 degrees is a diamond about 147 across, which fits the badge's
    // width of 170.
    flash.setLocalEulerAngles({0, 0, 45});
    // Same size and place as the flash but created after it, so it lies on top; its alpha of 0.45
    // lets the gold show through.
    tl::Object& plate = element(world, badge, "Turn Plate", {104, 104}, {0, 18});
    shape(plate, {0.05f, 0.08f, 0.06f, 0.45f});
    plate.setLocalEulerAngles({0, 0, 45});
    tl::Object& arrow = element(world, badge, "Turn Arrow Glyph", {150, 150}, {0, 18});
    tl::Text& glyph = shadowedText(world, arrow, "\u2191", 96);
    tl::Object& caption = element(world, badge, "Turn Caption", {170, 40}, {0, -84});
    shadowedText(world, caption, "TURN", 30);

    TurnIndicator& indicator = world.create("Turn Indicator").add<TurnIndicator>();
    indicator.gameManager = tl::Ref<GameManager>(manager);
    indicator.player = tl::Ref<PlayerController>(player);
    indicator.badge = tl::Ref<tl::Object>(badge);
    indicator.arrow = tl::Ref<tl::Text>(glyph);
    // The shadow is reached as the arrow's first child, so this depends on the order in which
    // shadowedText creates its objects.
    indicator.arrowShadow = tl::Ref<tl::Text>(arrow.child(0)->get<tl::Text>());
    indicator.flash = tl::Ref<tl::Image>(glow);
    // Hidden to begin with. The indicator sits on an object of its own, which stays active while
    // the badge is off.
    badge.setActive(false);
}

}  // namespace

void buildRunnerCues(tl::World& world, tl::Object& canvas, GameManager& manager,
                     PlayerController& player) {
    // Drawn first, so the screens' dialogs cover the cues.
    tl::Object& root = fill(world, canvas, "Cues");
    root.setAsFirstSibling();
    buildHeldUpCue(world, root, manager, player);
    buildTurnArrow(world, root, manager, player);

    AnimalStrain& strain = player.object().add<AnimalStrain>();
    strain.gameManager = tl::Ref<GameManager>(manager);
    strain.player = tl::Ref<PlayerController>(player);
}

}  // namespace scenes
