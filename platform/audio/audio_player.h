#pragma once
// Plays a clip on a scene object, plus any number of one-shots laid over it. The fields are
// read every frame, so changing volume or mute while a clip plays takes effect at once.
// Everything it plays stops when the player is disabled, deactivated or destroyed.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_voice.h"
#include "platform/core/component.h"

namespace tl {

class AudioPlayer : public ComponentOf<AudioPlayer> {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;  // still plays (and isPlaying() says so), at volume 0
    float volume = 1;   // 0..1
    // Plays the clip when the player starts (its first frame), and again each time it is
    // enabled or its object is activated after that.
    bool playOnStart = true;

    AudioPlayer();
    // A copy (spawned from a template) has the settings; nothing of the original plays.
    AudioPlayer(const AudioPlayer& other);

    void play();  // the clip from its beginning
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void pause();  // the clip and the one-shots, keeping their places
    void unPause();
    void stop();             // the clip and the one-shots
    bool isPlaying() const;  // the clip: playing and not paused
    double time() const;     // seconds into the clip; 0 when it is not playing

  protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    std::vector<VoiceId> allVoices() const;
    bool canPlay(const char* what) const;

    VoiceId main_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace tl
