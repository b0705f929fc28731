// The frame timer behind frame_us_p50 and frame_us_p99: percentiles of the frames it timed, and
// the summary fields it adds.
#include "main/frame_timer.h"

#include <gtest/gtest.h>
#include <time.h>

#include "platform/core/summary.h"

using trunkline::FrameTimer;

TEST(FrameTimer, ReportsThePercentilesOfWhatItTimed) {
    FrameTimer timer;
    EXPECT_EQ(timer.percentile(0.5), 0.0);  // no frame yet
    tl::Summary summary;
    timer.addSummaryFields(summary);
    EXPECT_EQ(summary.toJson(), R"({"frame_us_p50":0,"frame_us_p99":0})");

    // Ninety-nine empty frames and one that keeps this thread's processor busy for 20 ms.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (int i = 0; i < 99; ++i) timer.time([] {});
    timer.time([&] {
        const double until = cpuSeconds() + 0.02;
        volatile unsigned spin = 0;
        while (cpuSeconds() < until) spin = spin + 1;
    });
    const double p50 = timer.percentile(0.5);
    const double p99 = timer.percentile(0.99);
    const double top = timer.percentile(1.0);
    EXPECT_LT(p50, 1000.0);  // an empty frame takes well under a millisecond
    EXPECT_LE(p50, p99);
    EXPECT_LT(p99, 1000.0);   // the 99th of 100 is still a quick one
    EXPECT_GE(top, 20000.0);  // the slow one is the last
    EXPECT_NE(summary.toJson().find("\"frame_us_p99\":"), std::string::npos);
}
