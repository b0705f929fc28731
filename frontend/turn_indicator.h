#pragma once
// The HUD's turn arrow: which way the next tap turns the line, shown while a run is on. The
// arrow tells how the side of the trunk facing the player moves: up (a turn about +x) or
// down. When the turning direction flips, the arrow changes at once, a glow behind it pops
// and the flip sound plays, once per flip.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

class GameManager;
class PlayerController;
namespace tl {
class Image;
class Text;
}  // namespace tl

class TurnIndicator : public tl::ComponentOf<TurnIndicator> {
  public:
    // Scene-set.
    tl::Ref<GameManager> gameManager;
    tl::Ref<PlayerController> player;
    tl::Ref<tl::Object> badge;  // the whole indicator
    tl::Ref<tl::Text> arrow;    // "↑" or "↓"
    tl::Ref<tl::Text> arrowShadow;
    tl::Ref<tl::Image> flash;   // the glow behind the arrow, shown only while it pops
    float flashSeconds = 0.6f;  // real time
    float flashGrowth = 0.9f;   // the glow's extra size at the end of its pop

    // +1: the near side of the trunk rolls up on the next tap; -1: it rolls down.
    int shownDirection() const { return shown_; }
    bool shown() const;
    bool flashing() const { return flashLeft_ > 0; }
    // Flips announced since the scene was loaded.
    int flipCues() const { return flipCues_; }

  protected:
    void onStart() override;

  private:
    // Runs after the frame hooks, so it sees the direction the player set this frame.
    tl::Routine Follow();
    void show(int direction);
    void announceFlip();
    void stepFlash(float dt);

    int shown_ = 0;
    int flipCues_ = 0;
    float flashLeft_ = 0;
};
