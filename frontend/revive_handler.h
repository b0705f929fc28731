#pragma once
// Pays for a revive, with gems or after a finished video, and starts it.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class AudioPlayer;
}

class ReviveHandler : public tl::ComponentOf<ReviveHandler> {
  public:
    struct Statics {
        tl::Ref<ReviveHandler> instance;
        int revives = 0;  // paid revives since the app started
    };
    // The last created handler.
    static ReviveHandler* Instance();
    static int Revives();

    tl::Ref<tl::AudioPlayer> reviveAudioSource;

    // `gems` is the price, set on the gem button in the scene.
    void reviveThroughGems(int gems);
    void reviveThroughVideo();

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    bool reviveOffered() const;
    void revive();
};
