#pragma once
// A short text that floats up and fades out, such as coins gained or spent. The object
// deactivates when the text has faded and is put back where it started, ready for next time.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class AnimateText : public tl::ComponentOf<AnimateText> {
  public:
    tl::Ref<tl::Text> txt;
    float moveSpeed = 100;
    float alphaValue = 1;
    float oldAlphaValue = 1;
    tl::Vec3 oldPosition{};

    void showAnimatedText(const std::string& animatedString);

  protected:
    void onDisable() override;

  private:
    tl::Routine fade();
    // "Up" is the UiRect's anchored position when the label has one (the UI is laid out by
    // it), else the object's local position.
    tl::Vec3 placement() const;
    void place(const tl::Vec3& p);

    bool used_ = false;  // oldAlphaValue and oldPosition hold the label's first state
};

}  // namespace AdsPackage
