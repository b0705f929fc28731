// Every level with every garage vehicle, driven by --autoplay through the whole program: the
// bot finishes each one inside the level's time. This is how the levels are known to be fair.
// A run stops in the frame the level's outcome shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "levelmode/game_controller.h"
#include "levelmode/level_complete_status.h"
#include "levelmode/timer.h"
#include "main/app_runner.h"
#include "main/build_list.h"
#include "platform/app/app.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "scenes/vehicles.h"

namespace {

// Levels are counted from 0 in the code and the preferences, so these are 0 to 9.
constexpr int kLevels = 10;
// Ends a run in which the bot gets stuck. The watch then never sees an outcome, and ended stays
// false.
constexpr double kLongestRun = 200;  // seconds on the program's clock

// What the level showed when it ended (or the run ran out).
struct Watched {
    // Stays false when the run hits its time limit; won says nothing until this is true.
    bool ended = false;
    bool won = false;
    // The timer's first reading that is not zero, taken as the full time of the level. Zero means
    // not read yet.
    float levelTime = 0;
    float timeLeft = 0;
    tl::Vec3 vehicleAt{0, 0, 0};
    std::string gates;  // the checkpoint counter
};

// Kept across scene loads: ends the program in the frame the level's outcome shows.
class LevelWatch : public tl::ComponentOf<LevelWatch> {
  public:
    // Points at a local of drive(), which outlives the program run. It has to be set right after
    // the component is added, before the first frame.
    Watched* seen = nullptr;

  protected:
    void onFrame() override {
        // There is no controller while no level is loaded; the last readings are then left as they
        // are.
        const GameController* level = GameController::Instance();
        if (!level) return;
        const Timer* timer = Timer::Instance();
        // Taken once, while the timer still shows the full time; timeLeft below follows it down on
        // each frame. The time used is the difference of the two.
        if (timer && seen->levelTime == 0) seen->levelTime = timer->CurrentTime();
        if (timer) seen->timeLeft = timer->CurrentTime();
        if (const tl::Object* car = level->vehicle()) seen->vehicleAt = car->position();
        if (const tl::Object* counter = world().findByName("CheckpointCounter"))
            if (const tl::Text* text = counter->getInChildren<tl::Text>())
                seen->gates = text->text();
        // Comes after the readings, so that they include the frame in which the level ends.
        if (!level->levelEnded()) return;
        seen->ended = true;
        // The status belongs to the class and not to one level, so it is read once this level has
        // ended and not before.
        seen->won = GameController::levelCompleteStatus() == LevelCompleteStatus::Successful;
        world().app().quit();
    }
};

// Both are indices from 0, the form in which the preferences store them.
struct Case {
    int level;
    int vehicle;
};

// Test names may hold letters, digits and underscores, and must differ from case to case. Level
// index 0 becomes Level1.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return "Level" + std::to_string(info.param.level + 1) + "_" +
           scenes::vehicles()[std::size_t(info.param.vehicle)].name;
}

class DriveBotLevels : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // The name does not use the index of the case, so any number will do for it here.
        dir_ = std::filesystem::temp_directory_path() /
               ("trunkline-levels-" + std::to_string(::getpid()) + "-" + caseName({GetParam(), 0}));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Chooses level and vehicle through the stored preferences, then runs the whole program on
    // that file and returns what the watch saw.
    Watched drive(const Case& c) {
        const std::string prefs = (dir_ / "prefs.db").string();
        {
            // The inner block ends the store's life before the program opens the same file.
            tl::PrefsStore store;
            EXPECT_TRUE(store.open(prefs));
            store.setInt("SelectedLevel", c.level);
            store.setInt("SelectedVehicle", c.vehicle);
            store.save();
        }
        Watched seen;
        trunkline::AppHooks hooks;
        hooks.registerScenes = trunkline::registerScenes;
        // The watch is made before any level exists, so it must be kept across loads or the first
        // scene change would take it away.
        hooks.onWorld = [&seen](tl::World& world) {
            tl::Object& watch = world.create("Level Watch");
            watch.add<LevelWatch>().seen = &seen;
            world.keepAcrossLoads(watch);
        };
        std::ostringstream out, err;
        // The exit code tells that the program ran properly, not that the level was won; that is
        // left to the caller.
        EXPECT_EQ(trunkline::runApp({"--headless", "--scene", "GamePlay", "--autoplay", "--seconds",
                                     std::to_string(kLongestRun), "--prefs", prefs},
                                    hooks, out, err),
                  0)
            << err.str();
        return seen;
    }

  private:
    std::filesystem::path dir_;
};

// Takes the vehicles from the garage list, so a new vehicle brings ten new cases by itself.
std::vector<Case> everyLevelAndVehicle() {
    std::vector<Case> cases;
    for (int level = 0; level < kLevels; ++level)
        for (int vehicle = 0; vehicle < int(scenes::vehicles().size()); ++vehicle)
            cases.push_back({level, vehicle});
    return cases;
}

}  // namespace

// Winning is not enough: at most 70% of the time may be used, so a level of 100 s has to be done
// within 70.
TEST_P(DriveBotLevels, FinishesInsideTheLevelsTime) {
    const Case c = GetParam();
    const Watched seen = drive(c);
    // Without an outcome the checks below would judge a half-finished run, so the test stops here
    // and tells where the vehicle stood.
    ASSERT_TRUE(seen.ended) << "no outcome; the vehicle at " << seen.vehicleAt.x << ", "
                            << seen.vehicleAt.y << ", " << seen.vehicleAt.z << ", gates "
                            << seen.gates;
    EXPECT_TRUE(seen.won) << "failed with " << seen.timeLeft << " s left at " << seen.vehicleAt.x
                          << ", " << seen.vehicleAt.y << ", " << seen.vehicleAt.z << ", gates "
                          << seen.gates;
    // Levels leave a careful driver about 30% of the time spare.
    EXPECT_LE(seen.levelTime - seen.timeLeft, seen.levelTime * 0.7f);
    std::printf("[ level %d ] %s: %s in %.0f of %.0f s\n", c.level + 1,
                scenes::vehicles()[std::size_t(c.vehicle)].name.c_str(),
                seen.won ? "finished" : "failed", double(seen.levelTime - seen.timeLeft),
                double(seen.levelTime));
}

INSTANTIATE_TEST_SUITE_P(Courses, DriveBotLevels, ::testing::ValuesIn(everyLevelAndVehicle()),
                         caseName);
