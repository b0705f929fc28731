#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include "platform/audio/audio.h"
#include "platform/core/background_task.h"
#include "platform/core/log.h"

namespace tl {

namespace {

constexpr int kWantedRate = 48000;
constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz: short enough for hits

}  // namespace

struct SdlAudioBackend::Device {
    // Runs on SDL's audio thread: only the mixer, never engine code.
    static void SDLCALL fill(void* device, Uint8* stream, int bytes) {
        const std::size_t frames = std::size_t(bytes) / (2 * sizeof(float));
        static_cast<Device*>(device)->mixer->render(reinterpret_cast<float*>(stream), frames);
    }

    std::unique_ptr<AudioMixer> mixer;
    SDL_AudioDeviceID id = 0;
    bool subsystemStarted = false;
};

SdlAudioBackend::SdlAudioBackend() : SdlAudioBackend(nullptr) {}

SdlAudioBackend::SdlAudioBackend(std::string* failureOut) : device_(std::make_unique<Device>()) {
    Device& d = *device_;
    std::string failure;
    SDL_AudioSpec obtained{};
    d.subsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!d.subsystemStarted) {
        failure = SDL_GetError();
    } else {
        SDL_AudioSpec wanted{};
        wanted.freq = kWantedRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = kBufferFrames;
        wanted.callback = &Device::fill;
        wanted.userdata = &d;
        // SDL converts our float stereo to whatever the device takes; the rate is the
        // device's own so the mixer resamples once. A new device starts paused, so the
        // callback cannot run before the mixer below exists.
        d.id =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (d.id == 0) failure = SDL_GetError();
    }
    d.mixer = std::make_unique<AudioMixer>(d.id != 0 ? obtained.freq : kWantedRate);
    if (d.id == 0) {
        if (failure.empty()) failure = "unknown reason";
        const std::string line = "No audio device: sound is off (" + failure + ")";
        if (failureOut)
            *failureOut = line;
        else
            logWarning(line);
        return;
    }
    SDL_PauseAudioDevice(d.id, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a callback in progress, so the mixer outlives every use of it.
    if (device_->id != 0) SDL_CloseAudioDevice(device_->id);
    if (device_->subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::install(Audio& audio) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->isOpen()) return false;
    audio.setBackend(std::move(backend));
    return true;
}

void SdlAudioBackend::installInBackground(Audio& audio) {
    // The log's listeners are main-thread code: the worker only hands its line back.
    audio.setBackendWhenReady(runInBackground([] {
        PreparedAudioBackend prepared;
        std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(&prepared.warning));
        if (backend->isOpen()) prepared.backend = std::move(backend);
        return prepared;
    }));
}

bool SdlAudioBackend::isOpen() const {
    return device_->id != 0;
}

int SdlAudioBackend::deviceRate() const {
    return device_->mixer->deviceRate();
}

void SdlAudioBackend::start(const AudioVoice& voice) {
    device_->mixer->start(voice);
}

void SdlAudioBackend::stop(const AudioVoice& voice) {
    device_->mixer->stop(voice.id);
}

void SdlAudioBackend::setVolume(const AudioVoice& voice) {
    device_->mixer->setVolume(voice.id, voice.effectiveVolume);
}

void SdlAudioBackend::setLoop(const AudioVoice& voice) {
    device_->mixer->setLoop(voice.id, voice.loop);
}

void SdlAudioBackend::setVoicePaused(const AudioVoice& voice) {
    device_->mixer->setVoicePaused(voice.id, voice.paused);
}

void SdlAudioBackend::setPaused(bool paused) {
    device_->mixer->setPaused(paused);
}

std::vector<VoiceSnapshot> SdlAudioBackend::voices() const {
    return device_->mixer->voices();
}

float SdlAudioBackend::peakLevel() const {
    return device_->mixer->peakLevel();
}

std::uint64_t SdlAudioBackend::framesRendered() const {
    return device_->mixer->framesRendered();
}

}  // namespace tl
