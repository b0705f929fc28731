// The heap trimmer: when it trims, and that a trim gives freed pages back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/core/heap_trimmer.h"
#include "platform/core/world.h"

using tl::HeapTrimmer;

// Under the address sanitizer, malloc is the sanitizer's and keeps its own pages.
#if defined(__SANITIZE_ADDRESS__)
#define TL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TL_OWN_ALLOCATOR 1
#endif
#endif

#if !defined(TL_OWN_ALLOCATOR)
namespace {

// Resident bytes of this process now.
long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace
#endif

TEST(HeapTrimmer, TrimsOnceEachIntervalCountedFromTheFirstFrameOrTheLastTrim) {
    const struct {
        const char* what;
        std::vector<double> frames;
        std::vector<bool> trimmed;
    } cases[] = {
        {"the first frame only starts the count", {100}, {false}},
        {"not before the interval", {0, 4.9, 5.0, 9.9, 10.1}, {false, false, true, false, true}},
        {"a long gap is one trim, not several", {0, 60, 61, 65}, {false, true, false, true}},
        {"a clock that goes back starts again", {10, 3, 7.9, 8.0}, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        HeapTrimmer trimmer(5);
        int expected = 0;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(trimmer.afterFrame(c.frames[i]), c.trimmed[i]) << c.what << ", frame " << i;
            expected += c.trimmed[i] ? 1 : 0;
        }
        EXPECT_EQ(trimmer.trims(), expected) << c.what;
    }
}

TEST(HeapTrimmer, AnIntervalThatIsNoTimeFallsBackWithAWarning) {
    tl::World w;
    for (double bad : {0.0, -1.0, std::nan("")}) {
        w.log().clearRecent();
        HeapTrimmer trimmer(bad);
        ASSERT_FALSE(w.log().recent().empty()) << bad;
        EXPECT_EQ(w.log().recent().back().level, tl::LogLevel::Warning);
        trimmer.afterFrame(0);
        EXPECT_FALSE(trimmer.afterFrame(HeapTrimmer::kDefaultIntervalSeconds - 0.1)) << bad;
        EXPECT_TRUE(trimmer.afterFrame(HeapTrimmer::kDefaultIntervalSeconds)) << bad;
    }
}

// What the trimmer is for: pages of freed blocks between live ones go back to the system.
TEST(HeapTrimmer, ATrimGivesBackThePagesOfBlocksFreedBetweenLiveOnes) {
#if defined(TL_OWN_ALLOCATOR)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own pages";
#else
    if (!HeapTrimmer::supported()) GTEST_SKIP() << "this C library cannot trim its heap";
    // 48 MB of small blocks, then all freed but every 64th, so the heap cannot shrink from
    // its top and only a trim can give the pages back.
    constexpr std::size_t kBlock = 4096, kBlocks = 12288;
    std::vector<std::unique_ptr<char[]> > blocks(kBlocks);
    for (auto& b : blocks) {
        b.reset(new char[kBlock]);
        for (std::size_t i = 0; i < kBlock; i += 512) b[i] = char(i);  // touch every page
    }
    for (std::size_t i = 0; i < kBlocks; ++i)
        if (i % 64 != 0) blocks[i].reset();
    const long long before = residentBytes();
    HeapTrimmer trimmer(1);
    trimmer.afterFrame(0);
    ASSERT_TRUE(trimmer.afterFrame(1));
    const long long after = residentBytes();
    EXPECT_GT(before - after, 24LL << 20) << "resident " << before << " -> " << after;
#endif
}
