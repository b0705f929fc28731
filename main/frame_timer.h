#pragma once
// The processor time of each World::frame() of a run, for the summary's frame_us_p50 and
// frame_us_p99. Thread CPU time, not the wall clock: a busy machine that takes the core away
// between two frames does not make the game's own frames look slower.
#include <vector>

namespace tl {
class Summary;
}

namespace trunkline {

class FrameTimer {
  public:
    FrameTimer();

    // Runs one frame and keeps its time.
    template <class Frame>
    void time(Frame frame) {
        const double start = threadSeconds();
        frame();
        micros_.push_back(float((threadSeconds() - start) * 1e6));
    }

    // The time below which `share` (0 to 1) of the frames kept so far came, in microseconds
    // rounded to 0.1; 0 before the first frame.
    double percentile(double share) const;
    // Adds frame_us_p50 and frame_us_p99, read when the summary is written; the timer must
    // outlive the summary's use.
    void addSummaryFields(tl::Summary& summary) const;

  private:
    static double threadSeconds();
    std::vector<float> micros_;
};

}  // namespace trunkline
