/*
 * Polls the watched switch every frame and rewrites the caption only when the answer differs from
 * the last one written.
 */
#include "frontend/switch_caption.h"

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "services/sound_manager.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"

bool SwitchCaption::isOn() const {
    const Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance();
    switch (watched) {
        case Switch::Sounds:
            // With no sound manager the switch reads as on, here and for music.
            return !(sound && sound->IsMuted());
        case Switch::Music:
            return !(sound && sound->IsMusicOff());
        case Switch::AllSound:
            return world().prefs().getInt(AdsPackage::PrefsConstants::SOUND_TOGGLE, 1) == 1;
        case Switch::UiAnimation:
            return AdsPackage::GameSettings::getIsShowUiAnimation();
    }
    return true;
}

void SwitchCaption::onFrame() {
    tl::Text* text = caption.get();
    if (!text) return;
    const int on = isOn() ? 1 : 0;
    // The initial -1 equals neither 0 nor 1, so the first frame with a caption always writes it.
    if (on == shown_) return;
    shown_ = on;
    text->setText(on ? onText : offText);
}
