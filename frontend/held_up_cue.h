#pragma once
// The screen's edges glow red while a branch holds the animal up, from the moment the hold-up
// starts, growing stronger the longer it lasts (the camera is about to leave the animal
// behind); gone at once when it ends.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

class GameManager;
class PlayerController;
namespace tl {
class Image;
}

class HeldUpCue : public tl::ComponentOf<HeldUpCue> {
  public:
    struct Strip {
        tl::Ref<tl::Image> image;
        float alpha = 1;  // at full strength
    };

    // Scene-set.
    tl::Ref<GameManager> gameManager;
    tl::Ref<PlayerController> player;
    tl::Ref<tl::Object> glow;  // the edge frame; shown only while held up
    std::vector<Strip> strips;
    float startStrength = 0.55f;    // at once, on the first frame of a hold-up
    float fullAfterSeconds = 0.5f;  // of game time held up
    float pulseHz = 5;              // a slight throb on top, so the edge reads as a warning
    float pulseAmount = 0.12f;

    bool showing() const { return held_; }
    float heldSeconds() const { return heldSeconds_; }
    // 0 while hidden, else between startStrength and 1.
    float strength() const;

  protected:
    void onStart() override;

  private:
    // Runs after the frame hooks, so it sees the hold-up the player found this frame.
    tl::Routine Follow();
    void paint();

    bool held_ = false;
    float heldSeconds_ = 0;
};
