#pragma once
// A plain relay of trigger contacts: begin, every stay (one per physics step) and end each
// raise their event. With comparingTag set only colliders whose object carries that tag
// count; left empty, every collider does.
#include <string>

#include "levelmode/tag_selector.h"
#include "platform/core/component.h"
#include "platform/core/scene_event.h"

namespace AdsPackage::Utilities {

class TriggerHandler : public tl::ComponentOf<TriggerHandler> {
  public:
    std::string comparingTag;
    static constexpr TagSelector comparingTagSelector{};  // the field holds a tag
    tl::SceneEvent TriggerEnterEvent;
    tl::SceneEvent TriggerStayEvent;
    tl::SceneEvent TriggerExitEvent;

    void onTriggerBegin(tl::Collider& other) override;
    void onTriggerStay(tl::Collider& other) override;
    void onTriggerEnd(tl::Collider& other) override;

  private:
    bool counts(const tl::Collider& other) const;
};

}  // namespace AdsPackage::Utilities
