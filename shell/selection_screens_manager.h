#pragma once
// The level-selection scene's screens: the game-mode panel, the level panel and the notice
// that free mode is still locked, and the ways out of the scene. Every visit starts from
// level 0 in level mode.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class SelectionScreensManager : public tl::ComponentOf<SelectionScreensManager> {
  public:
    struct Statics {
        tl::Ref<SelectionScreensManager> instance;
    };
    static SelectionScreensManager* Instance();

    // Levels to finish before free mode opens ("UnlockedLevelsCount" counts them).
    int levelToUnlockForFreeMode = 5;
    tl::Ref<tl::Object> noticeScreen;
    tl::Ref<tl::Object> levelSelectionPanel;
    tl::Ref<tl::Object> gameModePanel;

    void startGamePlay();
    void startFreeMode();
    void backToMainMenu();
    void backToGarage();
    void showLevelSelectionPanel();
    void showGameModePanel();
    void NoticeOkButton();

  protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace AdsPackage
