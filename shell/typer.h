#pragma once
// Types its label's text out one character at a time.
#include <string>

#include "platform/core/component.h"
#include "platform/time/routine.h"

namespace AdsPackage {

class Typer : public tl::ComponentOf<Typer> {
  public:
    float characterTimeGap = 0.04f;  // seconds of game time between characters
    // Count the gap in real time: a screen that holds the game at the paused time scale
    // (the objective screen) still types at a reading pace.
    bool useRealTime = false;
    std::string words;

    // Types `words` from the start, replacing any typing still going on.
    void showObjective(const std::string& words);
    tl::Routine WriteText(std::string words);

  protected:
    void onStart() override;
};

}  // namespace AdsPackage
