/*
 * Keeps the stored sound switch, the button's sprite and the master volume in step. toggleSound
 * only writes the new value and then calls setSound, which reads it back and applies it, just as
 * onStart does. The popup's flag is separate and is not stored.
 */
#include "frontend/sound_toggle_handler.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "shell/prefs_constants.h"

void SoundToggleHandler::onStart() {
    setSound();
}

void SoundToggleHandler::setSound() {
    const int on = world().prefs().getInt(AdsPackage::PrefsConstants::SOUND_TOGGLE, 1);
    if (tl::Image* image = soundImage.get())
        image->setSprite(on == 1 ? soundOnSprite : soundOffSprite);
    // Only 1 and 0 are ever written; anything else is treated as off, like the sprite.
    world().audio().setMasterVolume(on == 1 ? 1.0f : 0.0f);
}

void SoundToggleHandler::toggleSound() {
    tl::PrefsStore& prefs = world().prefs();
    const int on = prefs.getInt(AdsPackage::PrefsConstants::SOUND_TOGGLE, 1);
    // Any stored value other than 1 counts as off, so the next toggle makes it 1.
    prefs.setInt(AdsPackage::PrefsConstants::SOUND_TOGGLE, on == 1 ? 0 : 1);
    setSound();
}

void SoundToggleHandler::toggleSoundPopup() {
    currentPopupStatus = !currentPopupStatus;
    if (tl::Object* popup = soundPopupImage.get()) popup->setActive(currentPopupStatus);
}
