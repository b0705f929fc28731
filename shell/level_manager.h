#pragma once
// The level buttons of the level-selection scene. On its first frame it lists the active
// buttons under the parent of the layout in use (index = level), stores how many there are
// under "TotalLevels" and opens every one of them. A button's second child is an overlay
// (a lock) that stays hidden: every level can be chosen.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage {

class LevelManager : public tl::ComponentOf<LevelManager> {
  public:
    enum class LevelSelectionType { SimpleButtons = 0, ScrollViewButtons = 1 };

    struct Statics {
        tl::Ref<LevelManager> instance;
    };
    static LevelManager* Instance();

    LevelSelectionType levelSelectionType = LevelSelectionType::SimpleButtons;
    tl::Ref<tl::Object> simpleButtonsParent;  // may be absent
    tl::Ref<tl::Object> scrollViewButtonsParent;
    tl::Ref<tl::Object> scrollView;  // may be absent
    std::vector<tl::Ref<tl::Object>> levelsArray;

    void manageUiLock();
    // A level button: stores the 0-based level and goes on to gameplay.
    void selectLevel(int selectedLevel);

  protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace AdsPackage
