#pragma once
// A parking zone: while an object with the tag stays inside, a progress image fills a little
// every physics step; full, it hides and ParkingCompleteEvent is raised once. The image shows
// while the object is inside; leaving keeps the fill unless imageBackToStartWhenExit.
#include <string>

#include "levelmode/tag_selector.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_event.h"

namespace tl {
class Image;
}

namespace AdsPackage::Utilities {

class ParkingHandler : public tl::ComponentOf<ParkingHandler> {
  public:
    std::string comparingTag;
    static constexpr TagSelector comparingTagSelector{};  // the field holds a tag
    float fillingSpeed = 0.004f;  // fill added per physics step inside: 250 steps fill it
    tl::Ref<tl::Image> parkingImage;
    bool imageBackToStartWhenExit = false;
    tl::SceneEvent ParkingCompleteEvent;

    void onTriggerBegin(tl::Collider& other) override;
    void onTriggerStay(tl::Collider& other) override;
    void onTriggerEnd(tl::Collider& other) override;

    bool isFillingComplete() const { return isFillingComplete_; }

  protected:
    void onStart() override;

  private:
    void setFill(float amount);
    float fill() const;

    bool isTrigger_ = false;  // entered once
    bool isFillingComplete_ = false;
};

}  // namespace AdsPackage::Utilities
