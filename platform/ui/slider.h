#pragma once
// A value between a minimum and a maximum, set by pressing and dragging along the slider's
// own UiRect.
#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace tl {

class Slider : public ComponentOf<Slider, Selectable> {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(float min, float max, float value);
    // Listeners added by code stay with the original.
    Slider(const Slider& other);

    bool focusable() const override { return false; }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A maximum below the minimum is swapped with a warning; the value is clamped again.
    void setRange(float min, float max);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); onValueChanged runs if the value changed.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    Event<float>& onValueChanged() { return onValueChanged_; }

  protected:
    void onPointerDown(const Vec2& p) override;
    void onPointerDrag(const Vec2& p) override;

  private:
    float constrain(float v) const;
    void setFromPointer(const Vec2& p);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Event<float> onValueChanged_;
};

}  // namespace tl
