/*
 * Pausing here is three separate pieces of state: the pause screen, the world's time scale and the
 * master volume. PauseBtnClicked changes all three and ResumeBtnClicked reverses them. The two
 * buttons that leave the scene do not go through resume, so they restore the clock and the volume
 * themselves.
 */
#include "shell/game_play_button_handler.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {

// A reference that yields no object is logged, and the caller carries on with clock and sound.
void showPauseScreen(const tl::Ref<tl::Object>& screen, bool shown) {
    if (tl::Object* o = screen.get())
        o->setActive(shown);
    else
        tl::logError("Pause Screen Missing!!!");
}

}  // namespace

void GamePlayButtonHandler::PauseBtnClicked() {
    showPauseScreen(pauseScreen, true);
    world().clock().setTimeScale(GameSettings::getPausedTimeScale());
    SoundManager::ButtonClickSound();
    world().audio().setMasterVolume(0);
}

// Sound comes back at full volume whatever the sound switch says, until the next scene's
// sound player applies the switch again.
void GamePlayButtonHandler::ResumeBtnClicked() {
    showPauseScreen(pauseScreen, false);
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    SoundManager::ButtonClickSound();
    world().audio().setMasterVolume(1);
}

void GamePlayButtonHandler::RestartBtnClicked() {
    SoundManager::ButtonClickSound();
    SceneTransition::to(world(), PrefsConstants::GAMEPLAY_SCENE_NAME());
    // Undoes what PauseBtnClicked set; without it the paused scale and the silence would still be
    // in force after the request.
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    world().audio().setMasterVolume(1);
}

void GamePlayButtonHandler::BackToHomeBtnClicked() {
    SoundManager::ButtonClickSound();
    SceneTransition::to(world(), PrefsConstants::MAIN_MENU_SCENE_NAME());
    world().clock().setTimeScale(GameSettings::getResumedTimeScale());
    world().audio().setMasterVolume(1);
}

}  // namespace AdsPackage
