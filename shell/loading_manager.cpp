#include "shell/loading_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "shell/prefs_constants.h"

namespace AdsPackage {

namespace {

constexpr const char* kRoutineName = "loadAsychronously";
// A stored name quoted in a log line is cut to this many bytes.
constexpr std::size_t kQuotedNameLimit = 60;

// The stored name as a log line can show it: control characters become '?', and a long
// value is cut.
std::string quotable(const std::string& name) {
    std::string out = name.substr(0, kQuotedNameLimit);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return name.size() > kQuotedNameLimit ? out + "..." : out;
}

}  // namespace

void LoadingManager::onStart() {
    tl::PrefsStore& prefs = world().prefs();
    // At start-up the app always goes to the main menu, whatever an earlier run left here.
    if (world().activeSceneName() == PrefsConstants::START_UP_LOADING_SCENE_NAME())
        prefs.setString(PrefsConstants::AFTER_LOADING_SCENE_NAME(),
                        PrefsConstants::MAIN_MENU_SCENE_NAME());
    LoadScene(prefs.getString(PrefsConstants::AFTER_LOADING_SCENE_NAME(),
                              PrefsConstants::MAIN_MENU_SCENE_NAME()));
}

void LoadingManager::LoadScene(const std::string& sceneName) {
    stopRoutine(kRoutineName);
    startRoutine(loadAsychronously(sceneName), kRoutineName);
}

std::string LoadingManager::checkedTarget(const std::string& sceneName) {
    const std::string& mainMenu = PrefsConstants::MAIN_MENU_SCENE_NAME();
    const bool loadingScene = sceneName == PrefsConstants::LOADING_SCENE_NAME() ||
                              sceneName == PrefsConstants::START_UP_LOADING_SCENE_NAME();
    if (world().scenes().has(sceneName) && !loadingScene) return sceneName;
    tl::logError("Scene to load '" + quotable(sceneName) + "' is not a scene to go to; loading " +
                 mainMenu + " instead");
    // The hand-over names where the app went, not the bad value.
    world().prefs().setString(PrefsConstants::AFTER_LOADING_SCENE_NAME(), mainMenu);
    return mainMenu;
}

tl::Routine LoadingManager::loadAsychronously(std::string sceneName) {
    sceneName = checkedTarget(sceneName);
    if (sceneName == PrefsConstants::MAIN_MENU_SCENE_NAME() ||
        sceneName == PrefsConstants::GAMEPLAY_SCENE_NAME()) {
        const bool mainMenu = sceneName == PrefsConstants::MAIN_MENU_SCENE_NAME();
        hideBarAndPercentage();
        showCaption();
        co_await tl::seconds(mainMenu ? kMainMenuWait : kGamePlayWait);
        world().loadScene(sceneName);
        co_return;
    }

    const std::shared_ptr<const tl::SceneLoad> load = world().loadSceneInBackground(sceneName);
    if (!load) co_return;  // the load said why
    tl::setActive(loadingScreen, true);
    // When the load is done the scene switches at the end of that frame, ending this routine.
    while (!load->done()) {
        const float p = std::clamp(load->progress(), 0.0f, 1.0f);
        if (tl::Slider* bar = slider.get()) bar->setValue(p);
        if (tl::Text* label = loadingPercentage.get())
            label->setText(std::to_string(int(std::floor(p * 100))) + "%");
        co_await tl::nextFrame();
    }
}

void LoadingManager::hideBarAndPercentage() {
    tl::setActive(loadingPercentage, false);
    tl::setActive(slider, false);
}

void LoadingManager::showCaption() {
    if (showLoadingText) tl::setActive(loadingText, true);
}

}  // namespace AdsPackage
