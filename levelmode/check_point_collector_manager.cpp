/*
 * Walks a list of child objects with one index that moves forward only. onStart fills the list,
 * leaves the first entry active and finds the label; each CheckpointCovered call then swaps the
 * active entry or, at the last one, raises the completion event.
 */
#include "levelmode/check_point_collector_manager.h"

#include "platform/core/log.h"
#include "platform/core/set_active.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "shell/helper_functions.h"

namespace AdsPackage::Utilities {

void CheckPointCollectorManager::onStart() {
    for (tl::Object* child : HelperFunctions::GetAllChildObjects(object(), true))
        checkpoints_.emplace_back(child);
    // All go inactive first, so whatever the scene had switched on, just the current one is left
    // active.
    for (const auto& checkpoint : checkpoints_) tl::setActive(checkpoint, false);
    if (checkpoints_.empty())
        tl::logError("CheckPointCollectorManager: '" + object().name() +
                     "' has no checkpoints under it");
    else
        tl::setActive(checkpoints_[std::size_t(currentCheckPoint_)], true);

    tl::Object* counter = world().findWithTag(checkPointCountTextTag);
    tl::Text* label = counter ? counter->get<tl::Text>() : nullptr;
    if (label)
        checkPointCountText = tl::Ref<tl::Text>(*label);
    else
        tl::logError("Check Point Count Text Missing!!!");
    // Without a label this does nothing, and the checkpoints still work.
    showCounter();
}

void CheckPointCollectorManager::CheckpointCovered() {
    if (checkpoints_.empty()) return;
    // The index stops at this value, so it stays valid for checkpoints_.
    const int last = int(checkpoints_.size()) - 1;
    tl::setActive(checkpoints_[std::size_t(currentCheckPoint_)], false);
    if (currentCheckPoint_ < last) {
        ++currentCheckPoint_;
        tl::setActive(checkpoints_[std::size_t(currentCheckPoint_)], true);
    } else {
        lastCheckPointCompletionEvent.raise();
    }
    showCounter();
}

void CheckPointCollectorManager::showCounter() {
    if (tl::Text* label = checkPointCountText.get())
        label->setText(std::to_string(currentCheckPoint_) + " / " +
                       std::to_string(checkpoints_.size()));
}

const tl::Text* CheckPointCollectorManager::counterLabel() const {
    return checkPointCountText.get();
}

}  // namespace AdsPackage::Utilities
