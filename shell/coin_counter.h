#pragma once
// Counts a coin label up to a new balance, a step every frame, with a counting sound.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
class AudioPlayer;
}  // namespace tl

namespace AdsPackage {

class CoinCounter : public tl::ComponentOf<CoinCounter> {
  public:
    tl::Ref<tl::Text> text;  // the label on the same object
    int currentValue = 0;
    int maxValue = 0;
    int incrementValue = 40;
    tl::Ref<tl::AudioPlayer> audioSource;  // added to the object when missing
    bool playAnimation = false;

    void playCountingAnimation(int currentValue, int maximumValue, int incrementValue);

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    void ensureAudioSource();
};

}  // namespace AdsPackage
