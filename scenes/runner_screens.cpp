/*
 * Builds the runner's whole user interface in one pass: start screen, HUD, settings, pause, revive
 * and game-over dialogs. Buttons are connected to methods of the UI manager, the revive and video
 * handlers or the game manager, and the UI manager receives references to the objects and labels
 * it has to show, hide or fill. Creation order matters twice: later siblings are drawn over
 * earlier ones, and a reference can be handed on only once its object exists. The dialogs are
 * built active and switched off together near the end.
 */
#include "scenes/runner_screens.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "frontend/background_music.h"
#include "frontend/revive_handler.h"
#include "frontend/rewarded_video_handler.h"
#include "frontend/screen_resolution_handler.h"
#include "frontend/sound_toggle_handler.h"
#include "frontend/switch_caption.h"
#include "frontend/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/app/app.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "runner/game_manager.h"
#include "scenes/daily_reward_screens.h"
#include "scenes/music_track.h"
#include "scenes/share_screen.h"
#include "scenes/shell_services.h"
#include "scenes/sound_bank.h"
#include "scenes/ui_builder.h"
#include "shell/animate_text.h"
#include "shell/coin_manager.h"
#include "shell/sound_manager.h"

namespace scenes {

namespace {

using tl::Vec2;
using namespace scenes::ui;

// Seconds that the NewScore state lasts, and so the length of one pulse.
constexpr float kScorePulseLength = 0.25f;

// The score label grows a little and settles back on every point.
std::shared_ptr<const tl::AnimatorController> scorePulseController() {
    // Made on the first call and shared by later ones, so building the scene again reuses the same
    // controller.
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>("Score");
        c->addState("Idle", 1.0f, true);
        c->addState("NewScore", kScorePulseLength, false);
        // The transition has no conditions, only an exit time of 1, so the state returns to Idle
        // after playing through once. No transition leads into NewScore: it has to be entered
        // directly.
        tl::AnimatorTransition& back = c->addTransition("NewScore", "Idle", {});
        back.hasExitTime = true;
        back.exitTime = 1;
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

// Turns the animator's state and time into a scale. The scale is written in both states, so a
// label left slightly enlarged by the last pulse frame is put back to 1 in Idle.
void scorePulse(tl::Animator& animator, tl::Object& label) {
    float s = 1;
    if (animator.currentStateName() == "NewScore") {
        // Half a sine wave: scale 1 at t = 0, 1.18 at t = 0.5 and 1 again at t = 1. Without the
        // clamp, a time past 1 would make the sine negative and shrink the label.
        const float t = std::min(animator.normalizedTime(), 1.0f);
        s = 1 + 0.18f * std::sin(t * std::numbers::pi_v<float>);
    }
    label.setLocalScale({s, s, 1});
}

// The shell's services, and the runner's own tune.
void buildFrontEndServices(tl::World& world) {
    // Must come before the screens: the search for the CoinManager further down finds only what is
    // already in the world.
    buildShellServices(world);
    // musicTrack() waits for the synthesis if it has not finished, so building the scene can pause
    // here unless the track was prepared early enough.
    world.create("Music").add<BackgroundMusic>().music.clip = musicTrack();
}

}  // namespace

// Returns the canvas object, not the "Screens" root inside it. The cues need that canvas as their
// parent, so that their own root can go in front of "Screens" in the sibling order and be drawn
// beneath it.
tl::Object& buildRunnerScreens(tl::World& world, GameManager& manager) {
    buildFrontEndServices(world);

    tl::Object& canvasObject = world.create("Runner UI");
    canvasObject.add<tl::Canvas>(10);
    // The sizes and positions below are laid out for this 1920 by 1080 reference, not for real
    // pixels.
    canvasObject.add<tl::CanvasScaler>(Vec2(1920, 1080), 0.5f);
    canvasObject.add<ScreenResolutionHandler>();
    tl::Object& root = fill(world, canvasObject, "Screens");

    tl::Object& uiObject = world.create("UI Manager");
    UIManager& ui = uiObject.add<UIManager>();
    ui.gameManager = tl::Ref<GameManager>(manager);
    tl::Object& reviveObject = world.create("Revive");
    ReviveHandler& revive = reviveObject.add<ReviveHandler>();
    tl::Object& reviveSound = world.create("Revive Sound", &reviveObject);
    auto& reviveAudio = reviveSound.add<tl::AudioPlayer>();
    // The sound is for a revive, so it must not play when the scene starts.
    reviveAudio.playOnStart = false;
    reviveAudio.clip = SoundBank::get().rewarded;
    revive.reviveAudioSource = tl::Ref<tl::AudioPlayer>(reviveAudio);
    // Shares an object with the ReviveHandler and serves two buttons, the one for coins and the
    // one for a revive. Its animateText is set later, once the floating label has been made.
    RewardedVideoHandler& videos = reviveObject.add<RewardedVideoHandler>();

    // Start screen: the whole screen starts the run; the buttons sit above it.
    tl::Button& tap = button(world, root, "TapToStart", "", {0, 0}, {0, 0}, tl::Color::clear());
    // The button was made with size and position zero; with the anchors at opposite corners that
    // means no margin, so it covers the whole root. It is the first child, which keeps the later
    // buttons above it and able to take their own taps.
    tap.object().get<tl::UiRect>()->setAnchors({0, 0}, {1, 1});
    tap.onClick().add(ui, &UIManager::StartGame);
    tl::Object& tapCaption =
        element(world, tap.object(), "Tap Caption", {900, 100}, {0, 310}, {0.5f, 0});
    shadowedText(world, tapCaption, "TAP TO START", 68);
    tl::Object& hint = element(world, tapCaption, "Tap Hint", {1180, 60}, {0, -85});
    shadowedText(world, hint, "Tap to turn the trunk. Keep the branches out of your way!", 36);
    ui.tapToStart = tl::Ref<tl::Object>(tap.object());

    // Right of the animal, which stands in the left third.
    tl::Object& title = element(world, root, "Title", {1000, 200}, {130, 330});
    shadowedText(world, title, "TRUNK LINE", 140, kGold);
    ui.title = tl::Ref<tl::Object>(title);

    // The links row and the settings button.
    tl::Object& menu = element(world, root, "Menu Buttons", {1000, 120}, {0, 90}, {0.5f, 0});
    // The link buttons are children of this one object, so a single reference is enough to show or
    // hide the row. Settings, sound and home lie outside it and go into mainMenuButtons one by
    // one.
    ui.menuButtons = tl::Ref<tl::Object>(menu);
    // Places are 330 apart for buttons 300 wide, a gap of 30. On a phone Rate takes -330, Facebook
    // 0 and Twitter 330; elsewhere Facebook takes -330 and Twitter 0.
    float x = -330;
    if (world.app().isMobile()) {  // rating opens a store, which only phones have
        button(world, menu, "RateButton", "Rate", {300, 100}, {x, 0}, kOrange)
            .onClick()
            .add(ui, &UIManager::RateApp);
        x += 330;
    }
    button(world, menu, "FacebookButton", "Facebook", {300, 100}, {x, 0}, kBlue)
        .onClick()
        .add(ui, &UIManager::OpenFacebookPage);
    button(world, menu, "TwitterButton", "Twitter", {300, 100}, {x + 330, 0}, kBlue)
        .onClick()
        .add(ui, &UIManager::OpenTwitterPage);
    tl::Button& settingsButton = button(world, root, "SettingsButton", "Settings", {300, 100},
                                        {-200, 90}, kGrey, 44, {1, 0});
    // The click sound is registered ahead of the action, here and on the other buttons that have
    // both. Keep that order when adding a button.
    settingsButton.onClick().add(ui, &UIManager::ButtonClickSound);
    settingsButton.onClick().add(ui, &UIManager::ShowSettingsUI);
    ui.mainMenuButtons.push_back(tl::Ref<tl::Object>(settingsButton.object()));
    // All sound on or off, remembered across runs; a pause silences the game by itself.
    tl::Button& volume =
        button(world, root, "VolumeButton", "", {300, 100}, {-530, 90}, kGrey, 40, {1, 0});
    // The toggle lives on the button itself and is given the button's own background image along
    // with the names of the two sprites.
    auto& toggle = volume.object().add<SoundToggleHandler>();
    toggle.soundImage = tl::Ref<tl::Image>(volume.object().get<tl::Image>());
    toggle.soundOnSprite = "sound_on";
    toggle.soundOffSprite = "sound_off";
    volume.onClick().add(ui, &UIManager::ButtonClickSound);
    volume.onClick().add(toggle, &SoundToggleHandler::toggleSound);
    auto& volumeCaption = volume.object().add<SwitchCaption>();
    volumeCaption.watched = SwitchCaption::Switch::AllSound;
    // The button was made with an empty label. That same label is looked up among its children and
    // handed over with the two texts to choose between.
    volumeCaption.caption = tl::Ref<tl::Text>(volume.object().getInChildren<tl::Text>());
    volumeCaption.onText = "Sound: On";
    volumeCaption.offText = "Sound: Off";
    ui.mainMenuButtons.push_back(tl::Ref<tl::Object>(volume.object()));
    // Home to the app's main menu, in the corner the pause button takes during a run.
    tl::Button& home =
        button(world, root, "HomeButton", "Home", {150, 100}, {105, -85}, kGrey, 40, {0, 1});
    home.onClick().add(ui, &UIManager::ButtonClickSound);
    home.onClick().add(ui, &UIManager::ShowMainMenuScene);
    ui.mainMenuButtons.push_back(tl::Ref<tl::Object>(home.object()));

    tl::Button& coinsVideo = button(world, root, "WatchForCoinsButton", "Watch a video\n+25 coins",
                                    {340, 150}, {-210, 0}, kGreen, 40, {1, 0.5f});
    coinsVideo.onClick().add(ui, &UIManager::ButtonClickSound);
    // The amount paid is bound here from kVideoCoins, while the button's label spells out 25 by
    // hand, so a change to one needs a change to the other.
    coinsVideo.onClick().add(videos, &RewardedVideoHandler::AddCoinsOnVideoReward, kVideoCoins);
    ui.watchForCoinsBtn = tl::Ref<tl::Object>(coinsVideo.object());

    // HUD: best score on the left, the score in the middle, coins on the right.
    tl::Object& header = element(world, root, "Header", {0, 170}, {0, -85}, {0.5f, 1});
    // Stretched between the top corners, the header is as wide as the screen although its width is
    // given as 0. The offset of -85 is half its height of 170, which brings it level with the top
    // edge when the pivot is in the middle.
    header.get<tl::UiRect>()->setAnchors({0, 1}, {1, 1});
    ui.header = tl::Ref<tl::Object>(header);
    tl::Object& best = element(world, header, "Best", {320, 130}, {380, 0}, {0, 0.5f});
    tl::Object& bestCaption = element(world, best, "Best Caption", {320, 50}, {0, 35});
    text(world, bestCaption, "BEST", 36, tl::TextAlignment::MiddleLeft, kGold);
    tl::Object& bestValue = element(world, best, "Best Value", {320, 80}, {0, -25});
    // The reference is to the number's label, not to its caption, so that updating the score
    // leaves "BEST" alone.
    ui.bestScore =
        tl::Ref<tl::Text>(text(world, bestValue, "0", 64, tl::TextAlignment::MiddleLeft));
    tl::Object& scoreObject = element(world, header, "Score", {500, 150}, {0, -10});
    tl::Text& scoreText = scoreObject.add<tl::Text>("0", 120);
    scoreText.setAlignment(tl::TextAlignment::MiddleCenter);
    scoreText.setBold(true);
    // The header lies over the full-screen start button, so a label that caught taps would leave a
    // dead spot there.
    scoreText.setRaycastTarget(false);
    tl::Animator& pulse = scoreObject.add<tl::Animator>(scorePulseController());
    // The controller supplies only a state and a time; this function makes the visible change. It
    // scales the score object alone, so the best score and the coins beside it stay still.
    pulse.pose = scorePulse;
    ui.score = tl::Ref<tl::Text>(scoreText);
    tl::Text& coinValue = coinBalance(world, header, {-230, 0}, {1, 0.5f});
    ui.coinText = tl::Ref<tl::Text>(coinValue);
    // coinBalance returns the label with the number, and the group is two levels above it. If the
    // helper nests its objects differently, the floating label below ends up under the wrong
    // parent.
    tl::Object& coins = *coinValue.object().parent()->parent();  // "Coins"
    tl::Object& deducted = element(world, coins, "Coins Spent", {240, 80}, {40, -90});
    tl::Text& deductedText = deducted.add<tl::Text>("", 56);
    deductedText.setAlignment(tl::TextAlignment::MiddleLeft);
    deductedText.setBold(true);
    deductedText.setRaycastTarget(false);
    // One floating label is shared by the UI manager, the wallet and the video handler. It starts
    // inactive, and the references are to the component on it.
    auto& floating = deducted.add<AdsPackage::AnimateText>();
    deducted.setActive(false);
    ui.animatedText = tl::Ref<AdsPackage::AnimateText>(floating);
    // The wallet is optional here: in a world without a CoinManager the label still serves the
    // other two.
    if (auto* wallet = world.findFirst<AdsPackage::CoinManager>())
        wallet->animatedText = tl::Ref<AdsPackage::AnimateText>(floating);
    videos.animateText = tl::Ref<AdsPackage::AnimateText>(floating);

    tl::Button& pause =
        button(world, root, "PauseButton", "II", {130, 130}, {110, -85}, kGrey, 60, {0, 1});
    pause.onClick().add(ui, &UIManager::ButtonClickSound);
    pause.onClick().add(ui, &UIManager::pauseGame);
    ui.pauseBtn = tl::Ref<tl::Object>(pause.object());

    tl::Button& animals = button(world, root, "CharacterSelectButton", "Animals", {360, 110},
                                 {230, -170}, kBlue, 44, {0, 0.5f});
    animals.onClick().add(ui, &UIManager::ButtonClickSound);
    animals.onClick().add(ui, &UIManager::ShowCharacterSelectionScene);
    ui.characterSelectBtn = tl::Ref<tl::Object>(animals.object());
    // Built after the HUD and before the dialogs that follow, which therefore lie above whatever
    // this adds directly to the root.
    buildDailyRewardScreens(world, root, ui);

    // Settings: the runner's sounds and music.
    tl::Object& settings = fill(world, root, "Settings");
    tl::Object& settingsBox = dialog(world, settings, {820, 620}, "SETTINGS");
    tl::Button& soundSwitch =
        button(world, settingsBox, "SoundButton", "", {560, 110}, {0, 70}, kGreen);
    soundSwitch.onClick().add(ui, &UIManager::ButtonClickSound);
    soundSwitch.onClick().add(ui, &UIManager::ToggleSound);
    // Two captions fill the same button and both are left active here, so they overlap until one
    // is hidden. The UI manager gets a reference to each for that purpose; the music switch below
    // uses a single label with two texts instead.
    tl::Object& soundOn = fill(world, soundSwitch.object(), "Sound On");
    text(world, soundOn, "Game sounds: On", 48);
    tl::Object& soundOff = fill(world, soundSwitch.object(), "Sound Off");
    text(world, soundOff, "Game sounds: Off", 48, tl::TextAlignment::MiddleCenter, {1, 1, 1, 0.6f});
    ui.soundOnBtn = tl::Ref<tl::Object>(soundOn);
    ui.soundOffBtn = tl::Ref<tl::Object>(soundOff);
    tl::Button& musicSwitch =
        button(world, settingsBox, "MusicButton", "", {560, 110}, {0, -70}, kGreen);
    musicSwitch.onClick().add(ui, &UIManager::ButtonClickSound);
    musicSwitch.onClick().add(ui, &UIManager::ToggleMusic);
    auto& musicCaption = musicSwitch.object().add<SwitchCaption>();
    // Watches the music alone, unlike the caption of the volume button, which watches all sound.
    musicCaption.watched = SwitchCaption::Switch::Music;
    musicCaption.caption = tl::Ref<tl::Text>(musicSwitch.object().getInChildren<tl::Text>());
    musicCaption.onText = "Music: On";
    musicCaption.offText = "Music: Off";
    button(world, settingsBox, "SettingsCloseButton", "Close", {360, 100}, {0, -220}, kGrey)
        .onClick()
        .add(ui, &UIManager::HideSettingsUI);
    ui.settingsUI = tl::Ref<tl::Object>(settings);

    // The count after a revive; under the pause dialog, which holds it.
    tl::Object& counting = element(world, root, "Revive Counting", {800, 360}, {0, 60});
    ui.reviveCountingText =
        tl::Ref<tl::Text>(text(world, counting, "3", 260, tl::TextAlignment::MiddleCenter, kGold));

    // Pause.
    tl::Object& pauseDialog = fill(world, root, "Pause Dialog");
    tl::Object& pauseBox = dialog(world, pauseDialog, {820, 420}, "PAUSED");
    tl::Button& resume =
        button(world, pauseBox, "ResumeButton", "Resume", {560, 130}, {0, -40}, kGreen, 56);
    resume.onClick().add(ui, &UIManager::ButtonClickSound);
    resume.onClick().add(ui, &UIManager::resumeGame);
    ui.pauseDialog = tl::Ref<tl::Object>(pauseDialog);

    // The revive offer.
    tl::Object& reviveDialog = fill(world, root, "Revive Dialog");
    tl::Object& reviveBox = dialog(world, reviveDialog, {1000, 760}, "CONTINUE?");
    tl::Object& seconds = element(world, reviveBox, "Revive Seconds", {300, 200}, {0, 130});
    ui.reviveDecisionRemaingTimeText = tl::Ref<tl::Text>(text(world, seconds, "8", 170));
    // The price on this label, the amount bound to the click and the text of the "not enough"
    // dialog all come from kRevivePrice, so they change together.
    tl::Button& gems = button(world, reviveBox, "ReviveGemsButton",
                              "Revive for " + std::to_string(kRevivePrice) + " coins", {700, 110},
                              {0, -50}, kOrange, 46);
    gems.onClick().add(ui, &UIManager::ButtonClickSound);
    gems.onClick().add(revive, &ReviveHandler::reviveThroughGems, kRevivePrice);
    tl::Button& video = button(world, reviveBox, "ReviveVideoButton", "Watch a video to revive",
                               {700, 110}, {0, -180}, kBlue, 46);
    video.onClick().add(ui, &UIManager::ButtonClickSound);
    video.onClick().add(videos, &RewardedVideoHandler::ReviveGameOnVideoReward);
    button(world, reviveBox, "ReviveDeclineButton", "No, thanks", {420, 90}, {0, -300}, kGrey, 40)
        .onClick()
        .add(ui, &UIManager::reviveOptionRejected);
    // Anchored to the box's top right corner, with offsets pointing inwards. It calls the game
    // manager directly, while "No, thanks" goes through the UI manager, so a change to how an
    // offer is declined has to consider both paths.
    button(world, reviveBox, "ReviveCloseButton", "X", {100, 100}, {-70, -70}, kRed, 56, {1, 1})
        .onClick()
        .add(manager, &GameManager::closeReviveDialog);
    ui.reviveDialog = tl::Ref<tl::Object>(reviveDialog);

    // Created after the revive dialog so that it appears on top when both are open.
    tl::Object& notEnough = fill(world, root, "Not Enough Gems Dialog");
    tl::Object& notEnoughBox = dialog(world, notEnough, {860, 480}, "NOT ENOUGH COINS");
    tl::Object& notEnoughText =
        element(world, notEnoughBox, "Not Enough Text", {760, 120}, {0, 10});
    text(world, notEnoughText,
         "A revive costs " + std::to_string(kRevivePrice) + " coins.\nWatch a video instead!", 40,
         tl::TextAlignment::MiddleCenter, kInk, false);
    button(world, notEnoughBox, "NotEnoughGemsCloseButton", "OK", {300, 100}, {0, -150}, kGreen)
        .onClick()
        .add(ui, &UIManager::HideNotEnoughGemsDialog);
    ui.notEnoughGemsDialog = tl::Ref<tl::Object>(notEnough);

    // Game over: this run's score and the best side by side, as in the HUD, with a badge
    // under them when this run set the best.
    tl::Object& fail = fill(world, root, "Game Fail Dialog");
    tl::Object& failBox = dialog(world, fail, {860, 640}, "GAME OVER");
    // The two columns are 340 wide and centred at -200 and 200, so they span -370 to -30 and 30 to
    // 370: a gap of 60 between them, inside a box that reaches 430 to each side.
    tl::Object& failScore = element(world, failBox, "GameFailScore", {340, 170}, {-200, 80});
    tl::Object& failScoreCaption =
        element(world, failScore, "Game Fail Score Caption", {340, 50}, {0, 55});
    text(world, failScoreCaption, "SCORE", 36);
    tl::Object& failScoreValue =
        element(world, failScore, "Game Fail Score Value", {340, 110}, {0, -25});
    ui.gameFailScoreText = tl::Ref<tl::Text>(text(world, failScoreValue, "0", 96));
    tl::Object& failBest = element(world, failBox, "GameFailBest", {340, 170}, {200, 80});
    tl::Object& failBestCaption =
        element(world, failBest, "Game Fail Best Caption", {340, 50}, {0, 55});
    text(world, failBestCaption, "BEST", 36, tl::TextAlignment::MiddleCenter, kGold);
    tl::Object& failBestValue =
        element(world, failBest, "Game Fail Best Value", {340, 110}, {0, -25});
    ui.gameFailBestText = tl::Ref<tl::Text>(text(world, failBestValue, "0", 96));
    // The columns end at 80 - 85 = -5, and this badge, 70 high and centred at -40, covers -5 to
    // -75. The line of text below starts at -80, so a taller badge would run into it.
    tl::Object& newBest = element(world, failBox, "GameFailNewBest", {400, 70}, {0, -40});
    text(world, newBest, "NEW BEST", 52, tl::TextAlignment::MiddleCenter, kGold);
    // The badge is left active inside the closed dialog, so whether it shows has to be decided
    // through this reference for each result.
    ui.gameFailNewBest = tl::Ref<tl::Object>(newBest);
    tl::Object& failText = element(world, failBox, "Game Fail Text", {760, 60}, {0, -110});
    text(world, failText, "Get ready for the next run...", 36, tl::TextAlignment::MiddleCenter,
         kInk, false);
    tl::Button& restart =
        button(world, failBox, "RestartButton", "Play again", {360, 110}, {-200, -220}, kGreen, 50);
    restart.onClick().add(ui, &UIManager::ButtonClickSound);
    restart.onClick().add(ui, &UIManager::RestartGame);
    tl::Button& shareButton =
        button(world, failBox, "ShareButton", "Share", {300, 110}, {200, -220}, kBlue, 50);
    shareButton.onClick().add(ui, &UIManager::ButtonClickSound);
    shareButton.onClick().add(ui, &UIManager::ShowShareUI);
    ui.gameFailDialog = tl::Ref<tl::Object>(fail);
    // Kept apart from the dialog's reference so that the button can be addressed without touching
    // the rest of the box.
    ui.restartButton = tl::Ref<tl::Object>(restart.object());

    // Closed until something opens them.
    for (tl::Object* o : {&settings, &pauseDialog, &reviveDialog, &notEnough, &fail})
        o->setActive(false);
    // The seconds label is switched off as well as the revive dialog around it, so both must be
    // activated before it can be seen. The count after a revive sits directly under the root and
    // needs only its own switch.
    ui.reviveDecisionRemaingTimeText->object().setActive(false);
    ui.reviveCountingText->object().setActive(false);
    // Over every dialog.
    buildShareScreen(world, root, ui);
    return canvasObject;
}

}  // namespace scenes
