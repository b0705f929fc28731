/*
 * Lengthens the parent branch once, from its spawned scale to a z scale raised by a random whole
 * number. The start hook works out both scales, while the first sighting sets off the growth.
 * Either may come first, so whichever runs second starts the routine, and disableCheck stops later
 * sightings from starting another.
 */
#include "runner/branch_controller.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "runner/game_manager.h"

void BranchController::onStart() {
    temp = tl::Ref<tl::Object>(world().findWithTag("TrunkManager"));
    GameManager* manager = temp ? temp->get<GameManager>() : nullptr;
    if (!manager) {
        tl::logError("Game Manager Missing!!!");
    } else if (manager->maxBranchScale < 2) {
        tl::logError("maxBranchScale " + std::to_string(manager->maxBranchScale) +
                     " leaves no length to grow by; the branch keeps its size");
    } else {
        // The integer range leaves out its upper bound: a maxBranchScale of 4 adds 1, 2 or 3.
        lengthToScale = float(world().random().range(1, manager->maxBranchScale));
    }

    tl::Object* branch = object().parent();
    if (!branch) {
        tl::logError("Branch Missing!!!");
        return;
    }
    startScale = branch->localScale();
    endScale = branch->localScale() + tl::Vec3(0, 0, lengthToScale);
    // A branch spawned this frame can be seen before its first frame; it grows from here.
    if (grownBeforeStart_) startRoutine(ScaleBranch(startScale, endScale, timeScale));
}

void BranchController::onBecameVisible() {
    if (disableCheck) return;
    disableCheck = true;
    if (started()) {
        startRoutine(ScaleBranch(startScale, endScale, timeScale));
    } else {
        grownBeforeStart_ = true;
    }
}

tl::Routine BranchController::ScaleBranch(tl::Vec3 start, tl::Vec3 end, float time) {
    co_await tl::seconds(timeToWaitToScaleAfterBranchVisible);
    float t = 0;
    // Looked up anew each frame, so growth ends quietly once the parent is gone.
    while (tl::Object* branch = object().parent()) {
        if (t < time) {
            branch->setLocalScale(start + (end - start) * tl::clamp01(t / time));
            t += world().clock().deltaTime();
            co_await tl::nextFrame();
        } else {
            // Lands exactly on the end scale; a time of zero comes straight here and never
            // divides.
            branch->setLocalScale(end);
            co_return;
        }
    }
}
