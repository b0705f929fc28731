/*
 * Builds a scene's exit dialog as a template and attaches the back-key handler that uses it. The
 * kind picks two things, the wording and the handler component on the template's root; layout and
 * wiring are the same for the three kinds. Both buttons call the handler through its ExitDialog
 * base, so a new kind needs a case in both switches and no change to the layout.
 */
#include "scenes/exit_dialog.h"

#include <string>

#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/ui_builder.h"
#include "shell/exit_dialog.h"
#include "shell/exit_dialog_button_handler.h"
#include "shell/exit_dialog_button_handler_game_play.h"
#include "shell/exit_dialog_button_handler_main_menu.h"
#include "shell/game_back_handler.h"
#include "shell/ui_animation_handler.h"

namespace scenes {

namespace {

using namespace scenes::ui;

struct Wording {
    const char* templateName;
    const char* title;
    const char* question;
    const char* yes;
};

Wording wording(ExitDialogKind kind) {
    switch (kind) {
        case ExitDialogKind::OtherScene:
            return {"Exit Dialog Other Scene", "MAIN MENU?", "Go back to the main menu?",
                    "Main menu"};
        case ExitDialogKind::GamePlay:
            return {"Exit Dialog Game Play", "LEAVE LEVEL?",
                    "Leave this level for the main menu?\nThe level's progress is lost.", "Leave"};
        case ExitDialogKind::MainMenu:
            break;
    }
    // MainMenu breaks out to here, so the function also returns a value for a kind that no case
    // lists.
    return {"Exit Dialog Main Menu", "QUIT?", "Do you really want to leave\nthe forest?", "Quit"};
}

// Adds one handler to the root, of the class that suits the kind, and returns it as its base type.
// OtherScene also has to tell its handler which scene it serves.
AdsPackage::ExitDialog& addHandler(tl::Object& root, ExitDialogKind kind) {
    switch (kind) {
        case ExitDialogKind::OtherScene: {
            auto& handler = root.add<AdsPackage::ExitDialogButtonHandler>();
            handler.exitDialogScene = AdsPackage::ExitDialogScene::OtherScene;
            return handler;
        }
        case ExitDialogKind::GamePlay:
            return root.add<AdsPackage::ExitDialogButtonHandlerGamePlay>();
        case ExitDialogKind::MainMenu:
            break;
    }
    return root.add<AdsPackage::ExitDialogButtonHandlerMainMenu>();
}

}  // namespace

tl::Object& exitDialogTemplate(tl::World& world, ExitDialogKind kind) {
    const Wording words = wording(kind);
    // The builder captures the local wording and the kind by reference, so it has to run inside
    // this call and must not be kept for later. The template name differs by kind, which keeps the
    // three apart.
    return world.makeTemplate(words.templateName, [&](tl::Object& root) {
        tl::UiRect& rect = root.add<tl::UiRect>();
        // Anchors at opposite corners with no size delta stretch the root over whatever parent a
        // copy is spawned under.
        rect.setAnchors({0, 0}, {1, 1});
        rect.setSizeDelta({0, 0});
        AdsPackage::ExitDialog& handler = addHandler(root, kind);

        tl::Object& box = dialog(world, root, {900, 560}, words.title);
        auto& slide = box.add<AdsPackage::Utilities::UiAnimationHandler>();
        slide.animationStyle = AdsPackage::Utilities::AnimationStyle::FromBottom;
        tl::Object& question = element(world, box, "Exit Question", {800, 160}, {0, 30});
        text(world, question, words.question, 46, tl::TextAlignment::MiddleCenter, kInk, false);

        button(world, box, "ExitYesButton", words.yes, {340, 120}, {-190, -170}, kRed, 50)
            .onClick()
            .add(handler, &AdsPackage::ExitDialog::ExitYesPressed);
        tl::Button& stay =
            button(world, box, "ExitNoButton", "Stay", {340, 120}, {190, -170}, kGreen, 50);
        stay.onClick().add(handler, &AdsPackage::ExitDialog::ExitNoPressed);
        // A pad's A or Enter right after the back key must not quit by accident.
        stay.focusFirst = true;
    });
}

void addBackKeyDialogs(tl::World& world, tl::Object& screen, ExitDialogKind kind) {
    tl::Object& exits = fill(world, screen, "Exit Dialogs");
    exits.add<AdsPackage::GameBackHandler>().exitDialogTemplate =
        tl::Ref<tl::Object>(exitDialogTemplate(world, kind));
}

}  // namespace scenes
