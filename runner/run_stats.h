#pragma once
// Counts what a run summary reports about the runner: loads of its scene and deaths.
#include "platform/core/component.h"

class RunStats : public tl::ComponentOf<RunStats> {
  public:
    struct Statics {
        int runs = 0;
        int deaths = 0;
    };
    static const Statics& totals();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void countDeath();
};
