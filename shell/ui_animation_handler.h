#pragma once
// Slides a UI element in from one of eight directions each time it is enabled, when UI
// animation is switched on ("SHOW_UI_ANIMATION_ADS_PACKAGE" holds 1). Add it after the
// element's UiRect is placed: it takes the resting position when created.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace tl {
class UiRect;
}

namespace AdsPackage::Utilities {

enum class AnimationStyle {
    Random = 0,
    FromLeft = 1,
    FromRight = 2,
    FromTop = 3,
    FromBottom = 4,
    FromTopLeft = 5,
    FromTopRight = 6,
    FromBottomLeft = 7,
    FromBottomRight = 8,
};

class UiAnimationHandler : public tl::ComponentOf<UiAnimationHandler> {
  public:
    AnimationStyle animationStyle = AnimationStyle::Random;
    float animationDuration = 0.2f;
    int animationDistance = 300;
    tl::Ref<tl::UiRect> rectTransform;
    tl::Vec3 requiredPosition{};  // resting anchored position, z = 0

    // Puts the element at its start offset from where it is now.
    void setStartPosition();

  protected:
    void onCreate() override;
    void onEnable() override;
};

}  // namespace AdsPackage::Utilities
