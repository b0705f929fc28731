#pragma once
// Keeps the runner's coordinates small for ever: once the carrier is a whole shift distance
// from the origin, the trunk line, the carrier, the camera and the scenery are all moved back
// by that distance in one frame. Everything moves together, so nothing on screen changes, and
// the distance is a power of two, so the moved positions are exact.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

class GameManager;

class OriginShifter : public tl::ComponentOf<OriginShifter> {
  public:
    tl::Ref<GameManager> gameManager;
    std::vector<tl::Ref<tl::Object>> movedObjects;   // moved as a whole (carrier, camera)
    std::vector<tl::Ref<tl::Object>> movedChildren;  // whose children move (scenery rows)
    float shiftDistance = 1024;

    int shifts = 0;  // shifts made in this run

    // Moves everything back by shiftDistance now, whatever the run is doing.
    void shiftBack();

  protected:
    void onFrame() override;

  private:
    bool validDistance();
    bool mayShift(const GameManager& manager) const;

    bool distanceReported_ = false;
};
