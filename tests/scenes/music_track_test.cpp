// The menu's tune is synthesised on a thread of its own from start-up: every scene that asks
// for it, on whatever thread and however early, gets the one finished clip.
#include "scenes/music_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

TEST(MusicTrack, EveryCallerGetsTheOneFinishedClip) {
    scenes::prepareMusicTrack();
    std::vector<const tl::AudioClip*> seen(6, nullptr);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        callers.emplace_back([&seen, i] { seen[i] = scenes::musicTrack().get(); });
    for (std::thread& t : callers) t.join();
    const tl::AudioClip* clip = scenes::musicTrack().get();
    ASSERT_NE(clip, nullptr);
    for (const tl::AudioClip* c : seen) EXPECT_EQ(c, clip);
    EXPECT_EQ(clip->name(), "music");
    EXPECT_NEAR(clip->length(), 19.2, 1e-3);  // eight bars of four beats at 100 a minute
    ASSERT_TRUE(clip->hasSamples());
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.22f, 1e-4);  // all of it made: normalised to its quiet level
}
