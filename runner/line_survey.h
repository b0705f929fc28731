#pragma once
// What lies ahead of the animal on the trunk line, as a run summary reports it: how far the
// line reaches beyond the animal, and how many branches and hurdles stand within a stretch.
class GameManager;

class LineSurvey {
  public:
    // From the animal to the frontmost standing segment, along x; 0 without a line or player.
    static float lead(const GameManager& manager);
    // Branches and hurdles on the segments in (animal, animal + reach]: each branch or hurdle
    // counts once, however many deadly parts it has. Coins do not count.
    static int hazardsAhead(const GameManager& manager, float reach);
};
