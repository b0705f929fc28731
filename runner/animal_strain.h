#pragma once
// While a branch holds the animal up, it pushes against it: it leans into the branch and
// shakes, so the player sees at once that it is stuck. It moves the spawned animal's root
// only (the animator poses the model under it) and puts the root back the moment the
// hold-up ends.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

class GameManager;
class PlayerController;

class AnimalStrain : public tl::ComponentOf<AnimalStrain> {
  public:
    // Scene-set.
    tl::Ref<GameManager> gameManager;
    tl::Ref<PlayerController> player;
    float leanDegrees = 12;      // nose down into the branch
    float shakeHz = 14;          // pushes per second
    float shakeAmount = 0.035f;  // along the running direction, in the animal's units
    float rollDegrees = 3;       // a wobble from side to side with the pushes

    bool straining() const { return straining_; }

  protected:
    void onStart() override;

  private:
    // Runs after the frame hooks, so it sees the hold-up the player found this frame.
    tl::Routine Follow();
    void begin();
    void strain(float t);
    void end();

    bool straining_ = false;
    float time_ = 0;
    tl::Ref<tl::Object> root_;  // the spawned animal
    tl::Vec3 restPosition_{0, 0, 0};
    tl::Quat restRotation_{1, 0, 0, 0};
};
