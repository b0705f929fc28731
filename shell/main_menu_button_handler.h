#pragma once
// What the main menu's buttons do: the way to level selection and the garage (through the
// loading scene), straight into the runner, and the developer's listing, the privacy page
// and the app's store page.
#include <string>

#include "platform/core/component.h"

namespace AdsPackage {

class MainMenuButtonHandler : public tl::ComponentOf<MainMenuButtonHandler> {
  public:
    // Scene data: the developer's listing in the app store, the privacy-policy page, and the
    // runner's scene, which is reached by its fixed name and not through the loading scene.
    std::string moreAppsLink;
    std::string privacyPolicyLink;
    std::string runnerSceneName;

    void startLevelSelection();
    void startGarage();
    void startRunner();
    void moreAppsButtonPressed();
    void privacyPolicyButtonPressed();
    void rateUsButtonPressed();
    // The menu's motion switch: panels and dialogs slide in, or simply appear.
    void toggleUiAnimation();

    // The test panel's three buttons, shown in a test build only.
    static constexpr const char* kDeletePrefLabel = "Delete Pref";
    static constexpr const char* kCoinsGiftLabel = "Coins Gift";
    static constexpr const char* kUnlockLevelsLabel = "Unlock Levels";
    static constexpr int kCoinsGift = 1000000;
    void deletePrefs();
    void giftCoins();
    void unlockLevels();

  protected:
    void onGui(tl::Gui& gui) override;
};

}  // namespace AdsPackage
