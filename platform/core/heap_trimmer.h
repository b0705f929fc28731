#pragma once
// Gives the C library's free heap pages back to the system now and then. A software GL driver
// allocates and frees its binning memory every frame, and the free pages that end up between
// live blocks stay resident: a 200 s windowed run of the runner grew by 3 MB that way while
// the live heap stayed flat. Only where the C library can do it (glibc); elsewhere a trim is
// a no-op that is still counted.
namespace tl {

class HeapTrimmer {
  public:
    // A trim costs a walk of the heap, about half a millisecond after a windowed frame here.
    static constexpr double kDefaultIntervalSeconds = 5;

    explicit HeapTrimmer(double intervalSeconds = kDefaultIntervalSeconds);

    // Called after each frame with the run's clock in seconds. The first call only starts
    // the count; a trim follows once `intervalSeconds` have passed since the last one (or
    // since that first call). Returns whether it trimmed.
    bool afterFrame(double nowSeconds);
    int trims() const { return trims_; }
    // Whether a trim gives pages back on this system.
    static bool supported();
    // Trims at once: for work that has just freed a lot, such as a worker's baking.
    static void trimNow();

  private:
    double interval_;
    double last_ = 0;
    bool started_ = false;
    int trims_ = 0;
};

}  // namespace tl
