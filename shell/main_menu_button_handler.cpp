/*
 * Carries out the main menu's button presses and, in a test build, draws a small developer panel.
 * The presses hand over to a scene change, a link or a settings switch, each with a click sound.
 * The panel's buttons work on stored preferences instead: they wipe them, add coins or raise the
 * unlocked-level count. Where a wallet object is alive it is told about the change, so its balance
 * keeps up with the store.
 */
#include "shell/main_menu_button_handler.h"

#include <algorithm>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/graphics.h"
#include "platform/render/screen.h"
#include "platform/ui/gui.h"
#include "services/coin_manager.h"
#include "shell/coin_manager.h"
#include "shell/game_settings.h"
#include "shell/prefs_constants.h"
#include "shell/scene_transition.h"
#include "shell/sound_manager.h"

namespace AdsPackage {

namespace {
// What the store counts when level selection has not yet written "TotalLevels".
constexpr int kDefaultTotalLevels = 10;
}  // namespace

void MainMenuButtonHandler::startLevelSelection() {
    SceneTransition::to(world(), PrefsConstants::LEVEL_SELECTION_SCENE_NAME());
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::startGarage() {
    SceneTransition::to(world(), PrefsConstants::GARAGE_SCENE_NAME());
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::startRunner() {
    SoundManager::ButtonClickSound();
    world().loadScene(runnerSceneName);
}

void MainMenuButtonHandler::moreAppsButtonPressed() {
    world().app().openLink(moreAppsLink);
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::privacyPolicyButtonPressed() {
    world().app().openLink(privacyPolicyLink);
    SoundManager::ButtonClickSound();
}

void MainMenuButtonHandler::rateUsButtonPressed() {
    SoundManager::ButtonClickSound();
    // The market scheme asks Android for the store page of the package named by this app's own
    // identifier.
    world().app().openLink("market://details?id=" + world().app().identifier());
}

void MainMenuButtonHandler::toggleUiAnimation() {
    SoundManager::ButtonClickSound();
    GameSettings::Instance().SetIsShowUiAnimation(!GameSettings::getIsShowUiAnimation());
}

void MainMenuButtonHandler::onGui(tl::Gui& gui) {
    if (!GameSettings::getIsTestBuild()) return;
    // Down the right-hand edge, under the coin counter: the developer log panel takes the
    // left half of the screen.
    const tl::Screen& screen = world().graphics().screen();
    tl::Gui::Layout layout = gui.layout();
    // Leaves 10 units on the right: with a width of 1920 and a button 200 wide, x is 1710. On a
    // screen too narrow for that, x stays at 10 and does not go negative.
    layout.margin = {std::max(10.0f, float(screen.width()) - layout.buttonSize.x - 10.0f),
                     float(screen.height()) * 0.18f};
    gui.setLayout(layout);
    if (gui.button(kDeletePrefLabel)) deletePrefs();
    if (gui.button(kCoinsGiftLabel)) giftCoins();
    if (gui.button(kUnlockLevelsLabel)) unlockLevels();
}

void MainMenuButtonHandler::deletePrefs() {
    world().prefs().deleteAll();
    tl::logDebug("Pref Deleted");
    // Comes after the wipe, so the runner's wallet updates when the old balance is already gone.
    if (auto* wallet = Quarnel::CoinManager::Instance()) wallet->UpdateCoins();
}

void MainMenuButtonHandler::giftCoins() {
    // The shell's wallet clamps at the integer limit and brings the runner's wallet along.
    if (CoinManager* wallet = CoinManager::Instance()) {
        wallet->AddCoins(kCoinsGift);
    } else {
        tl::PrefsStore& prefs = world().prefs();
        const std::string& key = PrefsConstants::TOTAL_GEMS();
        // Saturates because a stored 2,147,000,000 plus 1,000,000 would pass the int limit of
        // 2,147,483,647.
        prefs.setInt(key, tl::saturatingAdd(prefs.getInt(key, 0), kCoinsGift));
        if (auto* runnerWallet = Quarnel::CoinManager::Instance()) runnerWallet->UpdateCoins();
    }
}

void MainMenuButtonHandler::unlockLevels() {
    tl::PrefsStore& prefs = world().prefs();
    // Copies the stored total, so 12 listed levels give 12 unlocked. Straight after deletePrefs
    // that total is gone too, and 10 is written.
    prefs.setInt(PrefsConstants::UNLOCKED_LEVELS_COUNT(),
                 prefs.getInt(PrefsConstants::TOTAL_LEVELS(), kDefaultTotalLevels));
}

}  // namespace AdsPackage
