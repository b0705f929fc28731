#pragma once
// The result scene after a level: on its first frame it shows the won or the lost screen
// with its title ("LEVEL 3 COMPLETE", "LEVEL 3 FAILED") and sound, counts the level towards
// the rate prompt and, after a win, counts the coin label up by the reward. Its buttons go on
// to the next level (through level selection), play the level again or go home, all through
// the loading scene.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class GameCompleteButtonHandler : public tl::ComponentOf<GameCompleteButtonHandler> {
  public:
    static constexpr int kDefaultTotalLevels = 10;

    int totalLevels = kDefaultTotalLevels;  // read from "TotalLevels" when created
    tl::Ref<tl::Object> levelCompleteScreen;
    tl::Ref<tl::Object> levelFailedScreen;
    // The screens' titles, filled in with the level's number.
    tl::Ref<tl::Text> levelCompleteTitle;
    tl::Ref<tl::Text> levelFailedTitle;
    // A counting coin label (one of the shell wallet's) that counts up by the reward, and
    // the reward itself ("+1000").
    tl::Ref<tl::Text> coinsText;
    tl::Ref<tl::Text> rewardText;

    void NextLevelBtnClicked();
    void RestartBtnClicked();
    void BackToHomeBtnClicked();

    // "LEVEL 3" (the stored level, counted from 1), or "FREE DRIVE" after free driving.
    std::string playedLevelName() const;

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    void countUpReward();
};

}  // namespace AdsPackage
