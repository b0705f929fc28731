/*
 * Answers from the running app and from GameSettings on each call; developerTools needs a current
 * World.
 */
#include "shell/dev_settings.h"

#include "platform/app/app.h"
#include "platform/core/world.h"
#include "shell/game_settings.h"

namespace AdsPackage {

bool DevSettings::developerTools() {
    return tl::World::current().app().developerMode();
}

bool DevSettings::testBuild() {
    return GameSettings::getIsTestBuild();
}

}  // namespace AdsPackage
