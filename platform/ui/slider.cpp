/*
 * Keeps a number inside a range and lets the pointer set it. A press or drag becomes a fraction of
 * the slider's length, then a value in the range, which is constrained like one set from code.
 * Listeners run only when the constrained result differs from the stored value. Changing the range
 * or the whole-number mode sends the current value down the same path, so it can notify too.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/ui_rect.h"

namespace tl {

Slider::Slider(float min, float max, float value) {
    // The range comes first because the value is clamped against it.
    setRange(min, max);
    setValueWithoutNotify(value);
}

Slider::Slider(const Slider& other)
    : ComponentOf<Slider, Selectable>(other),
      min_(other.min_),
      max_(other.max_),
      value_(other.value_),
      wholeNumbers_(other.wholeNumbers_),
      direction_(other.direction_) {}

void Slider::setRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        logWarning("Slider range is not finite; kept " + std::to_string(min_) + ".." +
                   std::to_string(max_));
        return;
    }
    if (max < min) {
        logWarning("Slider range " + std::to_string(min) + ".." + std::to_string(max) +
                   " is reversed; swapped");
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    setValue(value_);
}

float Slider::constrain(float v) const {
    // std::clamp would let NaN through; infinities of either sign also become the minimum.
    if (!std::isfinite(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (wholeNumbers_) {
        // A range without a whole number in it keeps the plain clamped value.
        const float lo = std::ceil(min_), hi = std::floor(max_);
        // In 0.5..3.7 the whole bounds are 1 and 3, so 3.6 rounds to 4 and is brought back to 3.
        if (lo <= hi) v = std::clamp(std::round(v), lo, hi);
    }
    return v;
}

void Slider::setValue(float value) {
    const float v = constrain(value);
    if (v == value_) return;
    value_ = v;
    onValueChanged_.raise(v);
}

void Slider::setValueWithoutNotify(float value) {
    value_ = constrain(value);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * (std::isfinite(t) ? clamp01(t) : 0));
}

void Slider::setFromPointer(const Vec2& p) {
    const UiRect* r = get<UiRect>();
    if (!r) return;
    const Rect rect = r->screenRect();
    const bool horizontal =
        direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    const float length = horizontal ? rect.width : rect.height;
    if (length <= 0) return;
    float t = horizontal ? (p.x - rect.x) / length : (p.y - rect.y) / length;
    // At 50 of 200 pixels t is 0.25, or 0.75 when reversed; dragging past an end leaves 0..1 and
    // is clamped in setNormalizedValue.
    if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const Vec2& p) {
    setFromPointer(p);
}
void Slider::onPointerDrag(const Vec2& p) {
    setFromPointer(p);
}

}  // namespace tl
