#pragma once
// A probe the developer puts on an object: every frame a blue debugging line along +x from
// half a unit above it, `distance` long, where a blocking ray would look.
#include "platform/core/component.h"

class BlockingRayTesting : public tl::ComponentOf<BlockingRayTesting> {
  public:
    float distance = 3.0f;

  protected:
    void onFrame() override;
};
