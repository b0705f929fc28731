#pragma once
// Sets a canvas's scale factor from the screen size, so a layout made for one reference
// resolution fits other screens. Put it on the Canvas object.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tl {

class CanvasScaler : public ComponentOf<CanvasScaler> {
  public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };

    CanvasScaler() = default;
    CanvasScaler(const Vec2& referenceResolution, float matchWidthOrHeight);

    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }
    const Vec2& referenceResolution() const { return reference_; }
    // Both sides must be positive; anything else is refused with a warning.
    void setReferenceResolution(const Vec2& resolution);
    // 0 follows the width, 1 the height, between blends them; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float match);
    // The factor in ConstantPixelSize mode.
    float constantScale() const { return constantScale_; }
    void setConstantScale(float scale);

    // Screen pixels per canvas unit on a screen of this size.
    float scaleFactor(float screenWidth, float screenHeight) const;

  private:
    Mode mode_ = Mode::ScaleWithScreenSize;
    Vec2 reference_{800, 600};
    float match_ = 0;
    float constantScale_ = 1;
};

}  // namespace tl
