/*
 * Lets scene events, which can pass a plain index, drive an animator whose parameters go by name.
 * onStart looks up the animator once and keeps a reference, so a call that comes before it does
 * nothing. Each public method goes through target, which turns the index into a name, and acts
 * only when that succeeds. Bools and triggers have separate lists, so index 0 means a different
 * parameter in each.
 */
#include "levelmode/my_animator_controller.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"

namespace AdsPackage::Utilities {

void MyAnimatorController::onStart() {
    if (tl::Animator* found = get<tl::Animator>())
        animator = tl::Ref<tl::Animator>(*found);
    else
        tl::logError("MyAnimatorController: '" + object().name() + "' has no animator");
}

tl::Animator* MyAnimatorController::target(const std::vector<std::string>& names, int index,
                                           const std::string*& name) const {
    tl::Animator* a = animator.get();
    // No log line here: onStart has already reported a missing animator.
    if (!a) return nullptr;
    // With two names only 0 and 1 pass; an empty list refuses every index.
    if (index < 0 || std::size_t(index) >= names.size()) {
        tl::logWarning("MyAnimatorController: no parameter " + std::to_string(index) + " of " +
                       std::to_string(names.size()) + " on '" + object().name() + "'");
        return nullptr;
    }
    // Points into the caller's list and is set only on success, so read it only when the result is
    // not null.
    name = &names[std::size_t(index)];
    return a;
}

// Flips the value the animator holds now, not a copy kept here, so changes made elsewhere are
// respected.
void MyAnimatorController::toggleBoolean(int index) {
    const std::string* name = nullptr;
    if (tl::Animator* a = target(booleanParameters, index, name))
        a->setBool(*name, !a->getBool(*name));
}

void MyAnimatorController::turnOnBoolean(int index) {
    const std::string* name = nullptr;
    if (tl::Animator* a = target(booleanParameters, index, name)) a->setBool(*name, true);
}

void MyAnimatorController::turnOffBoolean(int index) {
    const std::string* name = nullptr;
    if (tl::Animator* a = target(booleanParameters, index, name)) a->setBool(*name, false);
}

void MyAnimatorController::setTrigger(int index) {
    const std::string* name = nullptr;
    if (tl::Animator* a = target(triggerParameters, index, name)) a->setTrigger(*name);
}

void MyAnimatorController::ResetTrigger(int index) {
    const std::string* name = nullptr;
    if (tl::Animator* a = target(triggerParameters, index, name)) a->resetTrigger(*name);
}

}  // namespace AdsPackage::Utilities
