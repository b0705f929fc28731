#pragma once
// A control that raises onClick when the pointer goes down and comes back up over it while
// it is interactable.
#include "platform/core/scene_event.h"
#include "platform/ui/selectable.h"

namespace tl {

class Button : public ComponentOf<Button, Selectable> {
  public:
    Button() = default;

    SceneEvent& onClick() { return onClick_; }
    const SceneEvent& onClick() const { return onClick_; }

  protected:
    void onPointerUp(const Vec2& p, bool overThis) override;

  private:
    SceneEvent onClick_;
};

}  // namespace tl
