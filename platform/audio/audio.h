#pragma once
// The sound system of a World: the voices playing, the master volume and the global pause.
// Voices advance on real time in update() (a time scale of 0 does not stop sound). The
// backend (silent unless set) is told about every start, stop and change.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_voice.h"

namespace tl {

class World;
class AudioPlayer;

// A backend made on another thread (a sound device can take a tenth of a second to open),
// or none with the warning to log on the main thread.
struct PreparedAudioBackend {
    std::unique_ptr<AudioBackend> backend;
    std::string warning;
};

class Audio {
  public:
    explicit Audio(World& world);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Once a frame with the real seconds it lasted. A voice started during a frame starts at
    // that frame's instant, so it first moves in the next frame.
    void update(float realDt);

    void setMasterVolume(float volume);  // clamped to 0..1
    float masterVolume() const { return masterVolume_; }
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // nullptr puts the silent backend back. Voices playing carry over to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The next update() after `prepared` is ready puts its backend in as setBackend() does
    // (voices playing by then carry over, at their places), or logs its warning. Until then
    // the current backend goes on: sounds asked for meanwhile are followed as always.
    void setBackendWhenReady(std::future<PreparedAudioBackend> prepared);
    bool backendPending() const { return pending_.valid(); }

    // Voices in the order they started. Pointers into it last until the next change.
    const std::vector<AudioVoice>& activeVoices() const { return voices_; }
    const AudioVoice* findVoice(VoiceId id) const;
    std::uint64_t voicesStarted() const { return voicesStarted_; }

    // Used by AudioPlayer: voices belong to the player that starts them.
    VoiceId startVoice(const AudioPlayer& player, std::shared_ptr<AudioClip> clip, bool oneShot,
                       float volumeScale);
    void stopVoice(VoiceId id);
    void setVoicePaused(VoiceId id, bool paused);
    void stopAll();

  private:
    AudioVoice* voiceById(VoiceId id);
    AudioPlayer* ownerOf(const AudioVoice& voice) const;
    // Volume, mute and loop follow the player's fields, which game code sets directly.
    void followPlayer(AudioVoice& voice, const AudioPlayer& player);
    float effectiveVolume(const AudioPlayer& player, float volumeScale) const;
    // Moves a voice on; false when a clip that does not loop has ended.
    static bool advance(AudioVoice& voice, double seconds);
    void adoptPreparedBackend();
    void keepRoomForVoices(std::size_t voices);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::future<PreparedAudioBackend> pending_;
    std::vector<AudioVoice> voices_;
    std::vector<AudioVoice> keptVoices_, endedVoices_;  // scratch of update, kept between frames
    float masterVolume_ = 1;
    bool paused_ = false;
    VoiceId nextVoiceId_ = 1;
    std::uint64_t voicesStarted_ = 0;
};

}  // namespace tl
