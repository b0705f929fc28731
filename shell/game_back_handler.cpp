#include "shell/game_back_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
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
    exitDialog = tl::Ref<tl::Object>(world().spawn(*dialog, &object()));
    world().clock().setTimeScale(GameSettings::getPausedTimeScale());
}

}  // namespace AdsPackage
