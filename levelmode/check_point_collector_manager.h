#pragma once
// A chain of checkpoints: the children of this component's object, one active at a time
// from the first to the last. Each checkpoint's trigger calls CheckpointCovered; covering the
// last raises lastCheckPointCompletionEvent. A label on the active object tagged
// checkPointCountTextTag shows "covered / total" ("0 / 3" at the start).
#include <string>
#include <vector>

#include "levelmode/tag_selector.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_event.h"

namespace tl {
class Text;
}

namespace AdsPackage::Utilities {

class CheckPointCollectorManager : public tl::ComponentOf<CheckPointCollectorManager> {
  public:
    std::string checkPointCountTextTag;
    static constexpr TagSelector checkPointCountTextTagSelector{};  // the field holds a tag
    tl::SceneEvent lastCheckPointCompletionEvent;

    void CheckpointCovered();

    int currentCheckPoint() const { return currentCheckPoint_; }
    const std::vector<tl::Ref<tl::Object>>& checkpoints() const { return checkpoints_; }
    // The label the counter shows on; nullptr before the first frame or without one.
    const tl::Text* counterLabel() const;

  protected:
    void onStart() override;

  private:
    void showCounter();

    std::vector<tl::Ref<tl::Object>> checkpoints_;
    tl::Ref<tl::Text> checkPointCountText;
    int currentCheckPoint_ = 0;
};

}  // namespace AdsPackage::Utilities
