// Leak checking of the test process, done once every test has run and before the process
// exits. LeakSanitizer's own check at exit stops every thread of the process while the
// graphics and window libraries tear theirs down, and its tracer then now and then crashes
// under load; checked here, those threads are still idle.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckBeforeExit : public ::testing::Environment {
  public:
    void TearDown() override {
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory leaked (see the report above)";
    }
};

const ::testing::Environment* const kLeakCheck =
    ::testing::AddGlobalTestEnvironment(new LeakCheckBeforeExit);

}  // namespace
#endif
