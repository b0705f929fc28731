/*
 * Opens an exit dialog as a child of this object on each press of Escape and pauses the game. The
 * dialog's "No" button finds this handler through its parent and calls dialogClosing to restore
 * the earlier time scale.
 */
#include "shell/game_back_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "shell/exit_dialog.h"
#include "shell/game_settings.h"

namespace AdsPackage {

void GameBackHandler::onFrame() {
    if (world().input().keyPressed(tl::Key::Escape)) showBackDialog();
}

void GameBackHandler::showBackDialog() {
    const tl::Object* dialog = exitDialogTemplate.get();
    if (!dialog) {
        tl::logError("Exit Dialog Missing!!!");
        return;
    }
    // Recorded for the first dialog only: a second press would otherwise save the paused scale as
    // the one to return to.
    if (!anyDialogOpen()) timeScaleBeforeDialogs_ = world().clock().timeScale();
    exitDialog = tl::Ref<tl::Object>(world().spawn(*dialog, &object()));
    world().clock().setTimeScale(GameSettings::getPausedTimeScale());
}

void GameBackHandler::dialogClosing() {
    world().clock().setTimeScale(timeScaleBeforeDialogs_);
}

bool GameBackHandler::anyDialogOpen() const {
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        // A dialog being destroyed no longer counts, so a press right after closing records the
        // time scale afresh.
        const tl::Object* child = object().child(i);
        if (child && !child->destroying() && child->get<ExitDialog>()) return true;
    }
    return false;
}

}  // namespace AdsPackage
