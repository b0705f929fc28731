#pragma once
// A camera that follows a vehicle from behind and above. Where it sits and where it looks each
// ease towards their spots behind the vehicle's heading at a rate per second, so they settle the
// same way whatever the frame rate; travel itself is followed at once, so speed does not leave
// the camera behind. A wall of the course between the vehicle and the camera pulls it in, in
// front of the wall, straight away; it eases back out once the way is clear.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class ChaseCamera : public tl::ComponentOf<ChaseCamera> {
  public:
    tl::Ref<tl::Object> target;
    float distance = 7;         // behind the target, along the ground
    float height = 3;           // above the target's origin
    float lookHeight = 1.2f;    // the point looked at, above the target's origin
    float lookAhead = 2;        // and ahead of it
    float followResponse = 3;   // per second: the camera swinging round behind a turn
    float lookResponse = 8;     // per second: the point looked at
    float riseResponse = 5;     // per second: following the target up and down
    float wallMargin = 0.4f;    // kept between the camera and a wall in the way
    float pullOutResponse = 2;  // per second: easing back out once past a wall

    // Straight to the spot behind the target (at the start, after a reset).
    void snap();

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    // The heading to sit behind: the target's forward along the ground (the last one when the
    // target points straight up or down).
    tl::Vec3 flatForward(const tl::Object& t);
    void place(const tl::Object& t);

    tl::Vec3 heading_{0, 0, 1};
    tl::Vec3 offset_{0, 0, 0};      // camera from the anchor
    tl::Vec3 lookOffset_{0, 0, 0};  // point looked at from the anchor
    float anchorHeight_ = 0;        // the target's height, eased
    float reach_ = 0;               // how far from the look point the camera may be
    bool placed_ = false;
};
