/*
 * Grows the target's local scale once, when the part first becomes visible. The start hook records
 * the full scale and the visibility hook asks for the growth; whichever of the two comes second
 * launches the routine that animates it.
 */
#include "runner/hurdle_scale_controller.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "runner/vector_text.h"

void HurdleScaleController::onStart() {
    tl::Object* target = parentObject.get();
    if (!target) {
        tl::logError("Parent Object Missing!!!");
        return;
    }
    // Must be read before a growth begins, because the routine overwrites this same scale.
    endScale = target->localScale();
    if (tl::logDebugWanted()) tl::logDebug("parent Object : " + target->name());
    // A hurdle spawned this frame can be seen before its first frame; it grows from here.
    if (grownBeforeStart_) startRoutine(ScaleBranch(startScale, endScale, timeScale));
}

void HurdleScaleController::onBecameVisible() {
    tl::Object* target = parentObject.get();
    if (tl::logDebugWanted())
        tl::logDebug("On Became Visible" + (target ? target->name() : std::string()));
    if (disableCheck) return;
    tl::logDebug("On Became Visible inner");
    disableCheck = true;
    if (started()) {
        startRoutine(ScaleBranch(startScale, endScale, timeScale));
    } else {
        // endScale still holds its default until onStart has read the target, so the launch is
        // left to onStart.
        grownBeforeStart_ = true;
    }
}

tl::Routine HurdleScaleController::ScaleBranch(tl::Vec3 start, tl::Vec3 end, float time) {
    tl::logDebug("Scaling the branch");
    co_await tl::seconds(timeToWaitToScaleAfterBranchVisible);
    tl::Object* target = parentObject.get();
    if (!target) co_return;
    if (tl::logDebugWanted())
        tl::logDebug("Wait Over" + vectorText(target->localScale()) +
                     " , start scale : " + vectorText(start));
    float t = 0;
    // A duration of zero or less, or NaN, skips the animation and keeps the division below valid.
    if (!(time > 0)) {
        target->setLocalScale(end);
        co_return;
    }
    while (true) {
        // Built only for a log that shows it: this runs every frame of the growth.
        if (tl::logDebugWanted()) tl::logDebug("local Scale : " + vectorText(target->localScale()));
        // The first pass has t = 0 and drops the target to the start scale. With y going from 0.3
        // to 1 over 1 second, t = 0.5 gives 0.65.
        target->setLocalScale(start + (end - start) * tl::clamp01(t / time));
        t += world().clock().deltaTime();
        co_await tl::nextFrame();
        target = parentObject.get();
        if (!target) co_return;
        if (!(time > t)) {
            target->setLocalScale(end);
            co_return;
        }
    }
}
