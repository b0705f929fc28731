#pragma once
// The shell's sound player: one channel for button clicks, one for event sounds. On its
// first frame it also applies the "SoundToggle" switch to the master volume.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class AudioPlayer;
}

namespace AdsPackage {

class SoundManager : public tl::ComponentOf<SoundManager> {
  public:
    struct Statics {
        tl::Ref<SoundManager> instance;
    };
    static SoundManager* Instance();

    tl::Ref<tl::AudioPlayer> buttonClickAudioSource;
    tl::Ref<tl::AudioPlayer> eventAudioSource;

    void playButtonClickSound();
    // The click of the live player, for the shell's buttons; quiet in a scene without one.
    static void ButtonClickSound();
    // Once on the event channel, over any event sound still playing.
    void PlayClip(const std::shared_ptr<tl::AudioClip>& clip);

  protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace AdsPackage
