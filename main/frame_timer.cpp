/*
 * Each frame costs two reads of the thread's CPU clock and one append to a list. Percentiles are
 * worked out from that list when asked for, which for the summary happens through callbacks that
 * hold this timer's address.
 */
#include "main/frame_timer.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/summary.h"

namespace trunkline {

FrameTimer::FrameTimer() {
    // An hour at 60 frames a second before the list grows inside the run.
    micros_.reserve(60 * 60 * 60);
}

double FrameTimer::threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double FrameTimer::percentile(double share) const {
    if (micros_.empty()) return 0;
    std::vector<float> sorted = micros_;
    const double clamped = std::clamp(share, 0.0, 1.0);
    // Nearest rank, counted from 1: a share of 0.99 over 250 frames gives 247.5, rounded up to
    // 248, hence index 247.
    const auto rank = std::size_t(std::ceil(clamped * double(sorted.size())));
    const std::size_t index = rank == 0 ? 0 : std::min(rank, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(index), sorted.end());
    return std::round(double(sorted[index]) * 10.0) / 10.0;
}

void FrameTimer::addSummaryFields(tl::Summary& summary) const {
    summary.addField("frame_us_p50", [this] { return tl::SummaryValue(percentile(0.50)); });
    summary.addField("frame_us_p99", [this] { return tl::SummaryValue(percentile(0.99)); });
}

}  // namespace trunkline
