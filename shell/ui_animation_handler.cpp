/*
 * Takes the element's resting position in onCreate, then on each enable moves it to an offset
 * start and runs a routine that slides it back. The target is the recorded position, so a slide
 * cut short does not shift where the next one ends.
 */
#include "shell/ui_animation_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"
#include "shell/effect_control.h"
#include "shell/game_settings.h"

namespace AdsPackage::Utilities {

void UiAnimationHandler::onCreate() {
    rectTransform = get<tl::UiRect>();
    if (const tl::UiRect* rect = rectTransform.get())
        requiredPosition = tl::Vec3(rect->anchoredPosition(), 0);
    else
        tl::logError("Rect Transform Missing!!!");
    // Replaces whatever the two fields held before, including their defaults of 0.2 and 300.
    animationDuration = GameSettings::getUIAnimationDuration();
    animationDistance = GameSettings::getUiAnimationDistance();
}

void UiAnimationHandler::onEnable() {
    // Without animation or a UiRect the element simply stays where it is.
    if (!GameSettings::getIsShowUiAnimation() || !rectTransform) return;
    setStartPosition();
    // A slide still going (the component was switched off and on) gives way to the new one.
    stopRoutine("MoveAnchor");
    startRoutine(EffectControl::MoveAnchor(rectTransform, requiredPosition, animationDuration),
                 "MoveAnchor");
}

void UiAnimationHandler::setStartPosition() {
    tl::UiRect* rect = rectTransform.get();
    if (!rect) return;
    AnimationStyle style = animationStyle;
    // 1 to 8: every direction, never Random itself.
    if (style == AnimationStyle::Random)
        style = static_cast<AnimationStyle>(world().random().range(1, 9));
    const tl::Vec2 p = rect->anchoredPosition();
    const float d = float(animationDistance);
    // Up is positive y: from (100, 50) with a distance of 300, FromTopLeft starts at (-200, 350).
    tl::Vec2 start = p;
    switch (style) {
        case AnimationStyle::FromLeft:
            start = {p.x - d, p.y};
            break;
        case AnimationStyle::FromRight:
            start = {p.x + d, p.y};
            break;
        case AnimationStyle::FromTop:
            start = {p.x, p.y + d};
            break;
        case AnimationStyle::FromBottom:
            start = {p.x, p.y - d};
            break;
        case AnimationStyle::FromTopLeft:
            start = {p.x - d, p.y + d};
            break;
        case AnimationStyle::FromTopRight:
            start = {p.x + d, p.y + d};
            break;
        case AnimationStyle::FromBottomLeft:
            start = {p.x - d, p.y - d};
            break;
        case AnimationStyle::FromBottomRight:
            start = {p.x + d, p.y - d};
            break;
        // Replaced by a direction above; listed so that the switch names every enumerator.
        case AnimationStyle::Random:
            break;
    }
    rect->setAnchoredPosition(start);
}

}  // namespace AdsPackage::Utilities
