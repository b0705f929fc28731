// The shell's way between scenes: the main menu's buttons, the back key with its stack of
// exit dialogs, and what "Yes" and "No" do in each kind of exit dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "shell/exit_dialog.h"
#include "shell/exit_dialog_button_handler.h"
#include "shell/exit_dialog_button_handler_game_play.h"
#include "shell/exit_dialog_button_handler_main_menu.h"
#include "shell/game_back_handler.h"
#include "shell/game_settings.h"
#include "shell/main_menu_button_handler.h"
#include "shell/sound_manager.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::ExitDialog;
using AdsPackage::GameBackHandler;
using AdsPackage::MainMenuButtonHandler;

namespace {

constexpr const char* kSceneToLoad = "SceneToLoad";

// A scene with the shell's sound player (its click is a long silent clip, so a click is still
// playing when the test looks) and the scenes a transition may reach.
class ShellFlow : public ::testing::Test {
  protected:
    // The sound player already exists here, but its first frame comes only at the end of this
    // body, after the click sound has been set.
    ShellFlow() {
        AdsPackage::GameSettings::Instance().SetButtonClickSound(click);
        for (const char* name : {"Loading", "MainMenu", "Main"})
            w.scenes().add(name, [](tl::World&) {});
        // The tests change scenes and still look for clicks afterwards, so the sound object has to
        // outlive the scene it was made in.
        w.keepAcrossLoads(sound.object());
        w.frame();
    }

    // True when the action clicked; the click channel is quiet again afterwards.
    bool clicked() {
        // A missing channel counts as no click. Stopping it matters because the clip lasts 5
        // seconds and would otherwise make the next check report an old click.
        tl::AudioPlayer* channel = sound.buttonClickAudioSource.get();
        const bool playing = channel && channel->isPlaying();
        if (channel) channel->stop();
        return playing;
    }

    shelltest::TempResources resources;
    tl::World w{tl::WorldOptions::quiet()};
    std::shared_ptr<tl::AudioClip> click = tl::AudioClip::makeSilent("click", 5);
    AdsPackage::SoundManager& sound = w.create("Shell Sound").add<AdsPackage::SoundManager>();
};

}  // namespace

TEST_F(ShellFlow, MainMenuButtonsGoThroughTheLoadingSceneOrOpenTheirLinksAndClick) {
    auto& menu = w.create("Main Menu").add<MainMenuButtonHandler>();
    // The loop below opens the main menu again for every case but keeps using this one handler,
    // which would otherwise go with its scene.
    w.keepAcrossLoads(menu.object());
    menu.moreAppsLink = "https://example.org/developer";
    menu.privacyPolicyLink = "https://example.org/privacy";
    menu.runnerSceneName = "Main";
    // The expected store link for rating ends in this identifier.
    w.app().setIdentifier("org.example.trunk");
    struct Case {
        const char* what;
        void (MainMenuButtonHandler::*press)();
        std::string sceneToLoad;  // "" = left as it was
        std::string nextScene;    // "" = no scene change
        std::string link;         // "" = none opened
    };
    const Case cases[] = {
        {"level selection", &MainMenuButtonHandler::startLevelSelection, "LevelSelection",
         "Loading", ""},
        {"garage", &MainMenuButtonHandler::startGarage, "Garage", "Loading", ""},
        {"the runner, by its own name", &MainMenuButtonHandler::startRunner, "", "Main", ""},
        {"more apps", &MainMenuButtonHandler::moreAppsButtonPressed, "", "",
         "https://example.org/developer"},
        {"privacy", &MainMenuButtonHandler::privacyPolicyButtonPressed, "", "",
         "https://example.org/privacy"},
        {"rate us", &MainMenuButtonHandler::rateUsButtonPressed, "", "",
         "market://details?id=org.example.trunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker value shows whether an action left the key alone. The runner must, since it
        // opens its scene directly instead of going through the loading scene.
        w.prefs().setString(kSceneToLoad, "(before)");
        ASSERT_TRUE(w.loadSceneNow("MainMenu"));
        // The list of opened links grows across cases, so an action without a link is checked by
        // an unchanged size and one with a link by the last entry.
        const std::size_t linksBefore = w.app().openedLinks().size();
        (menu.*c.press)();
        EXPECT_TRUE(clicked());
        EXPECT_EQ(w.prefs().getString(kSceneToLoad, ""),
                  c.sceneToLoad.empty() ? "(before)" : c.sceneToLoad);
        w.frame();
        EXPECT_EQ(w.activeSceneName(), c.nextScene.empty() ? "MainMenu" : c.nextScene);
        if (c.link.empty()) {
            EXPECT_EQ(w.app().openedLinks().size(), linksBefore);
        } else {
            ASSERT_FALSE(w.app().openedLinks().empty());
            EXPECT_EQ(w.app().openedLinks().back(), c.link);
        }
    }
}

TEST_F(ShellFlow, TheMotionSwitchTurnsTheSlideInsOnAndOff) {
    auto& menu = w.create("Main Menu").add<MainMenuButtonHandler>();
    // Nothing has been stored yet, so this reads the default.
    EXPECT_FALSE(AdsPackage::GameSettings::getIsShowUiAnimation()) << "off on a fresh install";
    menu.toggleUiAnimation();
    EXPECT_TRUE(clicked());
    EXPECT_EQ(w.prefs().getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -1), 1);
    menu.toggleUiAnimation();
    EXPECT_EQ(w.prefs().getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -1), 0);
    // A damaged value reads as off; the switch turns it on.
    w.prefs().setInt("SHOW_UI_ANIMATION_ADS_PACKAGE", 7);
    // The 7 is neither on nor off. If any value but zero counted as on, this press would store 0
    // instead of 1.
    menu.toggleUiAnimation();
    EXPECT_EQ(w.prefs().getInt("SHOW_UI_ANIMATION_ADS_PACKAGE", -1), 1);
}

namespace {

// The back key's handler with an exit dialog template of the main menu's kind.
class BackKey : public ShellFlow {
  protected:
    // The template's handler is of the kind that quits the application on Yes. The tests reach it
    // through its base type, ExitDialog.
    BackKey() {
        back.exitDialogTemplate =
            tl::Ref<tl::Object>(w.makeTemplate("Exit Dialog", [](tl::Object& root) {
                root.add<AdsPackage::ExitDialogButtonHandlerMainMenu>();
            }));
    }
    // Gives the key press and the dialog it opens two frames to take effect before a test looks.
    void pressBack() {
        w.input().queueKey(tl::Key::Escape);
        w.frame();
        w.frame();
    }
    // Lists the open dialogs in child order, oldest first, and skips those already marked for
    // destruction.
    std::vector<tl::Object*> dialogs() {
        std::vector<tl::Object*> open;
        for (std::size_t i = 0; i < back.object().childCount(); ++i)
            if (tl::Object* o = back.object().child(i); !o->destroying()) open.push_back(o);
        return open;
    }

    GameBackHandler& back = w.create("Exit Dialogs").add<GameBackHandler>();
};

}  // namespace

// Dialogs stack up: each press adds one above the last, exitDialog follows the newest, and No
// removes just that one.
TEST_F(BackKey, EveryPressOpensAnotherDialogAndNoClosesOnlyTheTopOne) {
    pressBack();
    ASSERT_EQ(dialogs().size(), 1u);
    tl::Object* first = dialogs()[0];
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    pressBack();
    ASSERT_EQ(dialogs().size(), 2u) << "an open dialog does not stop the back key";
    tl::Object* top = back.exitDialog.get();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top, first);
    EXPECT_EQ(dialogs()[1], top) << "the newest is drawn last, on top";

    top->get<ExitDialog>()->ExitNoPressed();
    EXPECT_TRUE(clicked());
    // The first dialog is still open, yet time is back at 1: closing the top one restores the
    // original scale, not the 0.01 that applied when it opened.
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1) << "time runs again";
    w.frame();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0], first);
    EXPECT_FALSE(w.app().quitRequested());
}

// The scale to go back to is recorded only when no dialog is open yet. The second press happens at
// 0.01; if that were recorded, No would set the paused game creeping forward instead of restoring
// 0.
TEST_F(BackKey, NoGivesBackTheTimeScaleFromBeforeTheFirstDialog) {
    // A level's pause screen stopped time before the back key was pressed.
    w.clock().setTimeScale(0);
    pressBack();
    pressBack();
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0.01f);
    back.exitDialog->get<ExitDialog>()->ExitNoPressed();
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0) << "the paused game stays paused";
    // Lets the closed dialog go, so index 0 below is surely the one that is left.
    w.frame();
    dialogs()[0]->get<ExitDialog>()->ExitNoPressed();
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 0);

    // Once every dialog is gone, the next one records the time scale afresh.
    w.frame();
    ASSERT_TRUE(dialogs().empty());
    // Differs from the 0 recorded earlier, so a remembered value that was never renewed would show
    // in the last check.
    w.clock().setTimeScale(1);
    pressBack();
    dialogs()[0]->get<ExitDialog>()->ExitNoPressed();
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
}

TEST_F(BackKey, WithoutATemplateThePressIsReportedAndTimeGoesOn) {
    // With no template there is nothing to open, so the handler must not slow time either: no
    // dialog would be there to restore it.
    back.exitDialogTemplate = {};
    pressBack();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    EXPECT_EQ(shelltest::countLines(w, "Exit Dialog Missing!!!"), 1);
}

namespace {

struct YesCase {
    const char* name;
    // Adds one kind of handler to the object and hands it back as its base type, so the same test
    // body serves all kinds.
    std::function<ExitDialog&(tl::Object&)> add;
    bool quits;
    float timeScaleAfter;  // the dialog opened at 0.01
};

void PrintTo(const YesCase& c, std::ostream* os) {
    *os << c.name << ": " << (c.quits ? "quits" : "goes to the main menu") << " at time scale "
        << c.timeScaleAfter;
}

class ExitYes : public ShellFlow, public ::testing::WithParamInterface<YesCase> {};

}  // namespace

TEST_P(ExitYes, QuitsOrGoesToTheMainMenuThroughTheLoadingScene) {
    const YesCase& c = GetParam();
    w.prefs().setString(kSceneToLoad, "(before)");
    ExitDialog& dialog = c.add(w.create("Exit Dialog"));
    // No back handler opened this dialog, so the test slows time itself to match the state in
    // which a dialog is normally used.
    w.clock().setTimeScale(AdsPackage::GameSettings::getPausedTimeScale());
    dialog.ExitYesPressed();

    EXPECT_TRUE(clicked());
    EXPECT_EQ(w.app().quitRequested(), c.quits);
    EXPECT_EQ(shelltest::countLines(w, "Quitting Application"), c.quits ? 1 : 0);
    // Quitting leaves the slowed time as it is. Going to the main menu has to restore 1, or the
    // next scenes would run at a hundredth of their speed.
    EXPECT_FLOAT_EQ(w.clock().timeScale(), c.timeScaleAfter);
    // A quit must leave the stored target untouched; the way home names the main menu before the
    // loading scene opens.
    EXPECT_EQ(w.prefs().getString(kSceneToLoad, ""), c.quits ? "(before)" : "MainMenu");
    w.frame();
    EXPECT_EQ(w.activeSceneName(), c.quits ? "" : "Loading");
}

// Two handlers have a fixed answer to Yes, while the plain one decides by its exitDialogScene. The
// lambdas spell out a reference return type because a deduced one would return a copy, not the
// handler on the object.
INSTANTIATE_TEST_SUITE_P(
    ExitDialogs, ExitYes,
    ::testing::Values(YesCase{"MainMenuKindQuitsPaused",
                              [](tl::Object& o) -> ExitDialog& {
                                  return o.add<AdsPackage::ExitDialogButtonHandlerMainMenu>();
                              },
                              true, 0.01f},
                      YesCase{"PlainHandlerInTheMainMenuQuits",
                              [](tl::Object& o) -> ExitDialog& {
                                  auto& h = o.add<AdsPackage::ExitDialogButtonHandler>();
                                  h.exitDialogScene = AdsPackage::ExitDialogScene::MainMenu;
                                  return h;
                              },
                              true, 0.01f},
                      YesCase{"PlainHandlerElsewhereGoesHome",
                              [](tl::Object& o) -> ExitDialog& {
                                  auto& h = o.add<AdsPackage::ExitDialogButtonHandler>();
                                  h.exitDialogScene = AdsPackage::ExitDialogScene::OtherScene;
                                  return h;
                              },
                              false, 1},
                      YesCase{"GamePlayKindGoesHome",
                              [](tl::Object& o) -> ExitDialog& {
                                  return o.add<AdsPackage::ExitDialogButtonHandlerGamePlay>();
                              },
                              false, 1}),
    [](const ::testing::TestParamInfo<YesCase>& info) { return std::string(info.param.name); });
