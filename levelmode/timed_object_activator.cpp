/*
 * Goes through the entries once, on creation, and gives each its own independent wait, so their
 * order in the list does not delay them. Entries must therefore be filled in before the component
 * is created; later additions are not scheduled.
 */
#include "levelmode/timed_object_activator.h"

#include "platform/core/set_active.h"
#include "platform/core/world.h"

namespace AdsPackage::Utilities {

namespace {

// A wait of game time that lasts at least until the next frame, even when it is zero.
tl::WaitAwaiter waitFor(float delay) {
    // A negative delay also becomes a wait for the next frame.
    return delay > 0 ? tl::seconds(delay) : tl::nextFrame();
}

}  // namespace

void TimedObjectActivator::onCreate() {
    for (const Entry& entry : entries.entries) {
        switch (entry.action) {
            case Action::Activate:
                startRoutine(Activate(entry));
                break;
            case Action::Deactivate:
                startRoutine(Deactivate(entry));
                break;
            case Action::Destroy:
                // The world does the waiting for this one, so no routine is needed; an entry
                // without a target is skipped.
                if (tl::Object* target = entry.target.get()) world().destroy(*target, entry.delay);
                break;
            case Action::ReloadLevel:
                startRoutine(ReloadLevel(entry));
                break;
            case Action::Call:
                break;
        }
    }
}

// The entry is taken by value, as in the other routines, because the routine reads it again after
// the wait, when a reference into the list might no longer hold.
tl::Routine TimedObjectActivator::Activate(Entry entry) {
    co_await waitFor(entry.delay);
    tl::setActive(entry.target, true);
}

tl::Routine TimedObjectActivator::Deactivate(Entry entry) {
    co_await waitFor(entry.delay);
    tl::setActive(entry.target, false);
}

tl::Routine TimedObjectActivator::ReloadLevel(Entry entry) {
    co_await waitFor(entry.delay);
    // Goes back to the scene that was loaded first, by name; the entry's target plays no part.
    world().loadScene(world().firstLoadedSceneName());
}

}  // namespace AdsPackage::Utilities
