// Level selection: the child lists behind the level buttons, the level buttons themselves,
// and the screens manager with its panels, its free-mode gate and its ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/helper_functions.h"
#include "shell/level_manager.h"
#include "shell/selection_screens_manager.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::LevelManager;
using AdsPackage::SelectionScreensManager;
using AdsPackage::Utilities::HelperFunctions;

namespace {

// Reduces objects to their names in list order, so one comparison checks both which objects came
// back and in what order, and a failure prints readable names.
std::vector<std::string> names(const std::vector<tl::Object*>& objects) {
    std::vector<std::string> out;
    for (const tl::Object* o : objects) out.push_back(o->name());
    return out;
}

// A scene with a stand-in loading scene, so the shell's transitions really change scene.
class SelectionScene : public ::testing::Test {
  protected:
    // Runs after the member initialisers, so the world already exists. With Fixture open from the
    // start, a transition shows as the active scene name changing from Fixture to Loading, and a
    // refused one as the name staying the same.
    SelectionScene() {
        w.scenes().add("Loading", [](tl::World&) {});
        w.scenes().add("Fixture", [](tl::World&) {});
        w.loadSceneNow("Fixture");
    }

    // A level button as the scene has it: a caption first, then its lock overlay, shown
    // and not yet interactable, so the test sees the screen open them.
    tl::Object& levelButton(tl::Object& parent, const std::string& name, bool active = true) {
        // The order of creation matters: the caption becomes child 0 and the lock overlay child 1,
        // and the tests reach them by those indexes.
        tl::Object& b = w.create(name, &parent);
        // Starts closed, so a button that is interactable after a frame can only have been opened
        // by the level manager.
        b.add<tl::Button>().setInteractable(false);
        w.create(name + " Text", &b).add<tl::Text>(name);
        w.create(name + " Lock", &b);
        b.setActive(active);
        return b;
    }
    // Names count from one while indexes count from zero, so the button at index 2 is called
    // Level3.
    void buttons(tl::Object& parent, int count) {
        for (int i = 0; i < count; ++i) levelButton(parent, "Level" + std::to_string(i + 1));
    }
    // Wires up the scroll view layout only and leaves the manager's other references unset. The
    // fields are filled in after the component is added, which works because the tests let the
    // manager act on them only in the first frame.
    LevelManager& levels(tl::Object& buttonsParent) {
        LevelManager& m = w.create("Levels").add<LevelManager>();
        m.levelSelectionType = LevelManager::LevelSelectionType::ScrollViewButtons;
        m.scrollViewButtonsParent = tl::Ref<tl::Object>(buttonsParent);
        return m;
    }
    // The fallback text keeps a key that was never written apart from one that holds an empty
    // name.
    std::string sceneToLoad() { return w.prefs().getString("SceneToLoad", "<none>"); }

    // Declared before the world, so the settings are in place before the world is built and
    // outlast it on the way down.
    shelltest::TempResources resources;  // settings with their default scene names
    tl::World w{tl::WorldOptions::quiet()};
    // Refers to the store inside w, so it must stay declared after w.
    tl::PrefsStore& prefs = w.prefs();
};

}  // namespace

// ---------------------------------------------------------------------------------------
// GetAllChildObjects

TEST_F(SelectionScene, ChildListKeepsChildOrderAndLeavesOutChildrenSwitchedOff) {
    tl::Object& parent = w.create("Parent");
    for (const char* n : {"A", "B", "C", "D"}) w.create(n, &parent);
    parent.child(1)->setActive(false);
    // Sits one level deeper, below A. Neither expected list names it, so only direct children may
    // be collected.
    w.create("Grandchild", parent.child(0));

    EXPECT_EQ(names(HelperFunctions::GetAllChildObjects(parent, false)),
              (std::vector<std::string>{"A", "C", "D"}));
    // With the flag set, B is back in its own place between A and C rather than added at the end.
    EXPECT_EQ(names(HelperFunctions::GetAllChildObjects(parent, true)),
              (std::vector<std::string>{"A", "B", "C", "D"}));
}

// What counts is the child's own flag, not whether it can be seen. Hiding the panel makes
// everything below it invisible, yet On keeps its own flag and stays in the list. Level counting
// on hidden panels depends on this.
TEST_F(SelectionScene, ChildListGoesByEachChildsOwnFlagUnderAHiddenParent) {
    tl::Object& panel = w.create("Hidden Panel");
    tl::Object& parent = w.create("Parent", &panel);
    w.create("On", &parent);
    w.create("Off", &parent).setActive(false);
    panel.setActive(false);

    EXPECT_EQ(names(HelperFunctions::GetAllChildObjects(parent, false)),
              (std::vector<std::string>{"On"}));
    EXPECT_TRUE(HelperFunctions::GetAllChildObjects(w.create("Empty"), true).empty());
}

// ---------------------------------------------------------------------------------------
// LevelManager

TEST_F(SelectionScene, EveryActiveLevelButtonIsCountedOpenedAndUnlocked) {
    // All eight buttons start closed with their overlays up, so each check below sees a change the
    // manager made during the single frame.
    tl::Object& parent = w.create("Level Buttons");
    buttons(parent, 8);
    LevelManager& m = levels(parent);
    w.frame();

    EXPECT_EQ(LevelManager::Instance(), &m);
    // The fallback of -1 can't be mistaken for a count, so a key that was never written fails the
    // check.
    EXPECT_EQ(prefs.getInt("TotalLevels", -1), 8);
    // Stops the test on a wrong size, since the loop below reads indexes 0 to 7 without checking
    // them.
    ASSERT_EQ(m.levelsArray.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        tl::Object& b = *m.levelsArray[i];
        EXPECT_EQ(b.name(), "Level" + std::to_string(i + 1));
        EXPECT_TRUE(b.get<tl::Button>()->interactable()) << b.name();
        EXPECT_FALSE(b.child(1)->activeSelf()) << b.name() << "'s overlay";
        EXPECT_TRUE(b.child(0)->activeSelf()) << b.name() << "'s caption";
    }
}

// A level's index is its position among the active buttons, not the number in its name. With
// Level3 off, the list is Level1, Level2, Level4, Level5, Level6, so index 2 holds Level4 and the
// total is five.
TEST_F(SelectionScene, AButtonSwitchedOffIsNoLevelAndTheOthersCloseUp) {
    tl::Object& parent = w.create("Level Buttons");
    buttons(parent, 6);
    parent.child(2)->setActive(false);
    LevelManager& m = levels(parent);
    w.frame();

    EXPECT_EQ(prefs.getInt("TotalLevels", -1), 5);
    ASSERT_EQ(m.levelsArray.size(), 5u);
    EXPECT_EQ(m.levelsArray[2]->name(), "Level4");
    // The skipped button is still closed, as levelButton left it: the manager opens only the
    // buttons it counts.
    EXPECT_FALSE(parent.child(2)->get<tl::Button>()->interactable());
}

// Only the panel is switched off here, while each button keeps its own active flag. All ten must
// count, or a level panel that starts hidden would store a total of zero.
TEST_F(SelectionScene, ButtonsOnAPanelHiddenAtTheStartAreStillTheLevels) {
    tl::Object& panel = w.create("Level Panel");
    tl::Object& parent = w.create("Level Buttons", &panel);
    buttons(parent, 10);
    panel.setActive(false);
    LevelManager& m = levels(parent);
    w.frame();

    EXPECT_EQ(prefs.getInt("TotalLevels", -1), 10);
    EXPECT_EQ(m.levelsArray.size(), 10u);
}

TEST_F(SelectionScene, TheLayoutInUseIsShownAndTheOtherHidden) {
    for (auto type : {LevelManager::LevelSelectionType::ScrollViewButtons,
                      LevelManager::LevelSelectionType::SimpleButtons}) {
        // Each layout gets a world of its own, so the count stored by the first pass can't satisfy
        // the second.
        tl::World world{tl::WorldOptions::quiet()};
        tl::Object& scroll = world.create("Scroll View");
        tl::Object& scrollButtons = world.create("Scroll Buttons", &scroll);
        tl::Object& simple = world.create("Simple Buttons");
        // Three children against two, so the stored total shows which parent was counted. These
        // are bare objects without a button, caption or lock, so counting must cope with children
        // that have none of them.
        for (int i = 0; i < 3; ++i) world.create("Scrolling Level", &scrollButtons);
        for (int i = 0; i < 2; ++i) world.create("Plain Level", &simple);
        // Both layouts start in the wrong state: the one in use is hidden and the other is shown.
        // The manager has to switch both for the checks to pass.
        scroll.setActive(type == LevelManager::LevelSelectionType::SimpleButtons);
        simple.setActive(type == LevelManager::LevelSelectionType::ScrollViewButtons);
        LevelManager& m = world.create("Levels").add<LevelManager>();
        m.levelSelectionType = type;
        // The scroll layout has two references: the outer view is what gets shown or hidden, and
        // the inner parent is what gets counted.
        m.scrollView = tl::Ref<tl::Object>(scroll);
        m.scrollViewButtonsParent = tl::Ref<tl::Object>(scrollButtons);
        m.simpleButtonsParent = tl::Ref<tl::Object>(simple);
        world.frame();

        const bool scrolling = type == LevelManager::LevelSelectionType::ScrollViewButtons;
        EXPECT_EQ(scroll.activeSelf(), scrolling);
        EXPECT_EQ(simple.activeSelf(), !scrolling);
        EXPECT_EQ(world.prefs().getInt("TotalLevels", -1), scrolling ? 3 : 2);
    }
}

TEST_F(SelectionScene, WithoutItsButtonsParentTheScreenHasNoLevelsAndSaysWhy) {
    // Clears the reference that the helper has just set, before the first frame lets the manager
    // use it.
    levels(w.create("Unused")).scrollViewButtonsParent = nullptr;
    w.frame();
    // Zero is really written, as the fallback would give -1. Readers of the total therefore find a
    // value even when the screen is set up wrongly.
    EXPECT_EQ(prefs.getInt("TotalLevels", -1), 0);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "Missing!!!"), 1);
}

TEST_F(SelectionScene, ChoosingALevelStoresItsIndexAndGoesToGameplayThroughLoading) {
    tl::Object& parent = w.create("Level Buttons");
    buttons(parent, 10);
    LevelManager& m = levels(parent);
    w.create("Screens").add<SelectionScreensManager>();
    w.frame();

    m.selectLevel(2);  // the third button
    EXPECT_EQ(prefs.getInt("SelectedLevel", -1), 2);
    // The target is stored during the call itself, before the frame that changes the scene, so the
    // loading scene finds it when it opens.
    EXPECT_EQ(sceneToLoad(), "GamePlay");
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}

TEST_F(SelectionScene, ALevelThatIsNotOnTheScreenIsRefused) {
    tl::Object& parent = w.create("Level Buttons");
    buttons(parent, 10);
    LevelManager& m = levels(parent);
    w.create("Screens").add<SelectionScreensManager>();
    w.frame();
    // Set after the first frame on purpose: the screens manager resets the selected level to 0
    // when it starts, which would wipe out this value. The 4 must then survive all three refusals.
    prefs.setInt("SelectedLevel", 4);

    // With ten buttons the valid indexes are 0 to 9, so these are the value just below the range,
    // the first one past its end and one far outside.
    for (int level : {-1, 10, 99}) m.selectLevel(level);
    w.frame();
    EXPECT_EQ(prefs.getInt("SelectedLevel", -1), 4);
    // A refused choice must not write the key at all, not merely leave the scene unchanged.
    EXPECT_FALSE(prefs.hasKey("SceneToLoad"));
    EXPECT_EQ(w.activeSceneName(), "Fixture");
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "not on this screen"), 3);
}

// ---------------------------------------------------------------------------------------
// SelectionScreensManager

namespace {

class Screens : public SelectionScene {
  protected:
    // Leaves the game mode panel as the only one showing, and wires the references before any
    // frame has run. The body can use these objects because the members below are initialised
    // first.
    Screens() {
        screens.noticeScreen = tl::Ref<tl::Object>(notice);
        screens.levelSelectionPanel = tl::Ref<tl::Object>(levelPanel);
        screens.gameModePanel = tl::Ref<tl::Object>(modePanel);
        notice.setActive(false);
        levelPanel.setActive(false);
    }
    // The base constructor has already opened Fixture when these are created. The manager comes
    // last, but nothing depends on that, since its references are set in the constructor body.
    tl::Object& notice = w.create("Notice");
    tl::Object& levelPanel = w.create("Level Panel");
    tl::Object& modePanel = w.create("Game Mode Panel");
    SelectionScreensManager& screens = w.create("Screens").add<SelectionScreensManager>();
};

}  // namespace

TEST_F(Screens, EveryVisitStartsAtLevelZeroInLevelMode) {
    // Leftovers from an earlier visit, stored before the first frame so that the manager's start
    // has something to overwrite.
    prefs.setInt("SelectedLevel", 7);
    prefs.setInt("FreeMode", 1);
    w.frame();
    EXPECT_EQ(SelectionScreensManager::Instance(), &screens);
    EXPECT_EQ(prefs.getInt("SelectedLevel", -1), 0);
    EXPECT_EQ(prefs.getInt("FreeMode", -1), 0);
}

TEST_F(Screens, FreeModeIsLockedUntilFiveLevelsAreDone) {
    struct Case {
        const char* stored;  // "UnlockedLevelsCount", or "" for none
        bool opens;
    };
    // The values 4 and 5 sit on either side of the limit: 4 is the last count that keeps free mode
    // locked, 5 the first that opens it.
    for (const Case c : {Case{"", false}, Case{"4", false}, Case{"5", true}, Case{"9", true},
                         Case{"text", false}, Case{"text 5", true}}) {
        SCOPED_TRACE(std::string("UnlockedLevelsCount ") + c.stored);
        // A fresh world for each case, so neither the count nor the free-mode flag carries over.
        tl::World world{tl::WorldOptions::quiet()};
        world.scenes().add("Loading", [](tl::World&) {});
        tl::Object& shown = world.create("Notice");
        shown.setActive(false);
        auto& m = world.create("Screens").add<SelectionScreensManager>();
        m.noticeScreen = tl::Ref<tl::Object>(shown);
        // The two text cases have to be picked out before the numeric branch, because std::stoi
        // throws on text that doesn't begin with a number.
        const std::string stored = c.stored;
        // Text that is a whole number reads as that number; other text as absent.
        if (stored == "text")
            world.prefs().setString("UnlockedLevelsCount", "five");
        else if (stored == "text 5")
            world.prefs().setString("UnlockedLevelsCount", "5");
        else if (!stored.empty())
            world.prefs().setInt("UnlockedLevelsCount", std::stoi(stored));
        world.frame();

        m.startFreeMode();
        EXPECT_EQ(shown.activeSelf(), !c.opens);
        world.frame();  // a scene change takes the notice with it
        // A refusal reads 0 and not the fallback of -1, because the manager's start has already
        // written 0 in the first frame.
        EXPECT_EQ(world.prefs().getInt("FreeMode", -1), c.opens ? 1 : 0);
        EXPECT_EQ(world.prefs().getString("SceneToLoad", "<none>"),
                  c.opens ? "GamePlay" : "<none>");
        EXPECT_EQ(world.activeSceneName() == "Loading", c.opens);
    }
}

TEST_F(Screens, PanelsSwitchBetweenModesAndLevelsAndTheNoticeCloses) {
    w.frame();
    screens.showLevelSelectionPanel();
    EXPECT_TRUE(levelPanel.activeSelf());
    EXPECT_FALSE(modePanel.activeSelf());
    screens.showGameModePanel();
    EXPECT_FALSE(levelPanel.activeSelf());
    EXPECT_TRUE(modePanel.activeSelf());

    // Nothing is stored for the unlocked levels in this test, so the gate is shut and the call
    // brings up the notice.
    screens.startFreeMode();
    ASSERT_TRUE(notice.activeSelf());
    screens.NoticeOkButton();
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(Screens, EachWayOutNamesItsTargetBeforeTheLoadingSceneOpens) {
    struct Case {
        // The three exits share one signature, so a member pointer lets the same checks run for
        // each of them.
        void (SelectionScreensManager::*action)();
        const char* target;
    };
    for (const Case c : {Case{&SelectionScreensManager::startGamePlay, "GamePlay"},
                         Case{&SelectionScreensManager::backToMainMenu, "MainMenu"},
                         Case{&SelectionScreensManager::backToGarage, "Garage"}}) {
        tl::World world{tl::WorldOptions::quiet()};
        // Only the loading scene is registered. The targets exist merely as stored names, so an
        // exit that skipped the loading scene would have nowhere to go and fail the last check.
        world.scenes().add("Loading", [](tl::World&) {});
        auto& m = world.create("Screens").add<SelectionScreensManager>();
        world.frame();
        (m.*c.action)();
        world.frame();
        EXPECT_EQ(world.prefs().getString("SceneToLoad", ""), c.target);
        EXPECT_EQ(world.activeSceneName(), "Loading") << c.target;
    }
}
