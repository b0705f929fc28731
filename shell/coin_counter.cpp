/*
 * Moves a label's number from one balance to another across frames. playCountingAnimation sets the
 * range and starts the sound; onFrame then advances, writes the label and restarts the sound if it
 * ran out, until the maximum is reached. One more frame switches the animation and the sound off.
 */
#include "shell/coin_counter.h"

#include <string>

#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "shell/game_settings.h"

namespace AdsPackage {

void CoinCounter::ensureAudioSource() {
    // Created on demand because a counter just added by CoinManager is told to count straight
    // away, possibly before onStart.
    if (!audioSource) {
        tl::AudioPlayer& player = object().add<tl::AudioPlayer>();
        player.playOnStart = false;
        audioSource = tl::Ref<tl::AudioPlayer>(player);
    }
    audioSource->clip = GameSettings::getCoinsCountingSound();
}

void CoinCounter::onStart() {
    text = get<tl::Text>();
    ensureAudioSource();
}

void CoinCounter::playCountingAnimation(int currentValue, int maximumValue, int incrementValue) {
    if (incrementValue < 1) {
        tl::logWarning("CoinCounter: increment " + std::to_string(incrementValue) +
                       " would never reach the balance; counting by 1");
        incrementValue = 1;
    }
    // The parameters hide the members of the same names, hence this->.
    this->currentValue = currentValue;
    maxValue = maximumValue;
    this->incrementValue = incrementValue;
    playAnimation = true;
    if (!text) text = get<tl::Text>();
    ensureAudioSource();
    if (audioSource->clip) audioSource->play();
}

// One step per frame, whatever the frame rate.
void CoinCounter::onFrame() {
    if (!playAnimation) return;
    tl::AudioPlayer* sound = audioSource.get();
    if (currentValue < maxValue) {
        // In 64 bits: a step past the largest balance must not wrap around.
        const long long next = static_cast<long long>(currentValue) + incrementValue;
        // The last step is cut to land on the maximum: from 100 to 250 by 40 the label shows 140,
        // 180, 220, 250.
        if (next >= maxValue) {
            currentValue = maxValue;
        } else {
            currentValue = static_cast<int>(next);
            if (sound && sound->clip && !sound->isPlaying()) sound->play();
        }
        if (tl::Text* label = text.get()) label->setText(std::to_string(currentValue));
    } else {
        // Done counting, whether or not the sound is still going.
        playAnimation = false;
        if (sound && sound->isPlaying()) sound->stop();
    }
}

}  // namespace AdsPackage
