// The screenshot camera in the program: pictures numbered on across runs on one store, at
// the size factor times the screen, in the --shots folder; and a --shots folder that cannot
// take pictures is one error line at start, with the game playing on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devtools/screen_shot_script.h"
#include "main/app_runner.h"
#include "main/build_list.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace fs = std::filesystem;

namespace {

// A red square before the camera, which carries the screenshot tool at twice the screen.
void buildShotScene(tl::World& w) {
    tl::Object& eye = w.create("Main Camera");
    eye.add<tl::Camera>().setMain(true);
    // Twice the 160x120 window the runs ask for gives the 320x240 picture checked below.
    eye.add<AdsPackage::Utilities::ScreenShotScript>().resolutionX = 2;
    tl::Object& square = w.create("Square");
    square.setPosition({0, 0, 5});
    square.add<tl::Renderer>(
        tl::Mesh::box({1, 1, 0.1f}),
        std::make_shared<tl::Material>("red", tl::Color{1, 0, 0}, tl::Material::kUnlit));
}

// PNG width and height from the file's header.
std::pair<int, int> pngSize(const fs::path& file) {
    // A PNG's width and height are four-byte numbers, highest byte first, at offsets 16 and 20, so
    // the first 24 bytes are enough. A missing or shorter file fails the read and gives 0 by 0,
    // which matches no expected size.
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto number = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 |
               int(header[at + 3]);
    };
    return in ? std::pair{number(16), number(20)} : std::pair{0, 0};
}

// Runs the whole program in this process, with its window, a scripted key press and a store file
// of its own, and reads the results from the printed summary and the folder.
class ShotRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side out of each other's
        // folders. The name of a parameterised test contains a slash, which becomes one more
        // folder level, so the folder is made with create_directories.
        dir_ = fs::temp_directory_path() /
               ("trunkline-shots-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        hooks_.registerScenes = [](tl::SceneRegistry& scenes) {
            scenes.add("Shots", buildShotScene);
        };
        // The lines written before the first scene: the check of --shots.
        hooks_.onWorld = [this](tl::World& world) {
            trunkline::addSummaryFields(world);
            // A test may run the program twice, so the errors of the earlier run are dropped
            // before this one's are collected.
            startErrors_.clear();
            for (const tl::LogLine& line : world.log().recent())
                if (line.level == tl::LogLevel::Error) startErrors_.push_back(line.message);
        };
        // The script presses F once and then quits, so a run takes at most one picture; the
        // --seconds value only bounds a run that fails to quit. The stream is a temporary, closed
        // at the end of the statement, so the file is complete before any run reads it.
        std::ofstream(dir_ / "shoot.txt") << "@0.2 key F\n+0.3 quit\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Taken by value because the defaults are put in front of the caller's arguments. The store
    // file lies in the test's folder and is the same for every run of one test, which is what lets
    // the numbering go on. Both outputs are emptied first, so field() sees the latest run only.
    int run(std::vector<std::string> args) {
        // Defaults first: a --scene of the test's own comes later and wins.
        args.insert(args.begin(), {"--scene", "Shots", "--size", "160x120", "--seconds", "20",
                                   "--input", (dir_ / "shoot.txt").string(), "--summary", "--prefs",
                                   (dir_ / "prefs.sqlite3").string()});
        out_.str("");
        err_.str("");
        return trunkline::runApp(args, hooks_, out_, err_);
    }
    // Looks for the quoted name with its colon in the summary and reads the number after it. A
    // missing field gives -1, so it cannot pass for a count of 0.
    long long field(const std::string& name) const {
        const std::string key = "\"" + name + "\":";
        const std::string s = out_.str();
        const auto at = s.find(key);
        return at == std::string::npos ? -1 : std::stoll(s.substr(at + key.size()));
    }
    // Gives a missing display as the reason, where otherwise only missing pictures would be
    // reported. The assertion returns from this helper alone.
    void requireWindow() const {
        ASSERT_EQ(err_.str().find("cannot open a window"), std::string::npos)
            << "no window on the test display: run the tests under xvfb-run -a; " << err_.str();
    }

    fs::path dir_;
    trunkline::AppHooks hooks_;
    std::ostringstream out_, err_;
    std::vector<std::string> startErrors_;
};

}  // namespace

TEST_F(ShotRun, PicturesAreNumberedOnAcrossRunsAtTheSizeFactorTimesTheScreen) {
    const fs::path shots = dir_ / "shots";
    ASSERT_EQ(run({"--shots", shots.string()}), 0) << err_.str();
    requireWindow();
    EXPECT_TRUE(startErrors_.empty());
    EXPECT_EQ(field("image_name"), 1) << out_.str();
    EXPECT_EQ(field("shots"), 1) << out_.str();
    ASSERT_TRUE(fs::exists(shots / "Image 1.png"));
    EXPECT_EQ(pngSize(shots / "Image 1.png"), (std::pair{320, 240}));

    // The second run shares the store and the folder with the first: the number goes on to 2,
    // while "shots" is again 1.
    ASSERT_EQ(run({"--shots", shots.string()}), 0) << err_.str();
    EXPECT_EQ(field("image_name"), 2) << out_.str();
    EXPECT_EQ(field("shots"), 1) << "files of this run only: " << out_.str();
    EXPECT_TRUE(fs::exists(shots / "Image 2.png"));
    EXPECT_TRUE(fs::exists(shots / "Image 1.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 2)
        << "nothing but the pictures is left in the folder";
}

TEST_F(ShotRun, AMissingShotsFolderIsMade) {
    // Two levels are missing here, so making only the last folder would not be enough.
    const fs::path shots = dir_ / "new" / "deeper";
    ASSERT_EQ(run({"--shots", shots.string()}), 0) << err_.str();
    requireWindow();
    EXPECT_TRUE(fs::exists(shots / "Image 1.png"));
}

// The game's own scenes carry the camera under --dev only.
TEST_F(ShotRun, TheMainMenuTakesPicturesUnderDevOnly) {
    // Replaces the fixture's red square scene with the game's own list, which has to be done
    // before run() because the hooks are passed in there.
    hooks_.registerScenes = trunkline::registerScenes;
    const fs::path shots = dir_ / "shots";
    ASSERT_EQ(run({"--shots", shots.string(), "--scene", "MainMenu"}), 0) << err_.str();
    requireWindow();
    EXPECT_EQ(field("shots"), 0) << out_.str();
    EXPECT_FALSE(fs::exists(shots / "Image 1.png"));

    // The first run pressed F with no tool to hear it, so it used up no number and this run's
    // picture is still number 1.
    ASSERT_EQ(run({"--shots", shots.string(), "--scene", "MainMenu", "--dev"}), 0) << err_.str();
    EXPECT_EQ(field("shots"), 1) << out_.str();
    EXPECT_EQ(field("image_name"), 1) << out_.str();
    EXPECT_EQ(pngSize(shots / "Image 1.png"), (std::pair{640, 480}))
        << "four times the screen of 160x120";
}

struct BadFolderCase {
    const char* name;
    const char* folder;  // inside the test's folder, where "file" is a plain file
};

// Takes the program runs from ShotRun and the folder from the parameter, so both kinds of unusable
// folder go through the same checks.
class BadShotsFolder : public ShotRun, public ::testing::WithParamInterface<BadFolderCase> {};

TEST_P(BadShotsFolder, IsOneErrorLineAtStartAndTheGamePlaysOnWithoutCaptures) {
    // A plain file stands where a folder is needed. "file" itself cannot hold pictures, and
    // "file/shots" cannot be created beneath it.
    std::ofstream(dir_ / "file") << "not a folder\n";
    ASSERT_EQ(run({"--shots", (dir_ / GetParam().folder).string()}), 0) << err_.str();
    requireWindow();
    // Exactly one line: the problem is reported by the check at start and not repeated, and the
    // run still returns 0.
    ASSERT_EQ(startErrors_.size(), 1u);
    EXPECT_NE(startErrors_[0].find("no captures this run"), std::string::npos) << startErrors_[0];
    EXPECT_GT(field("frames"), 10) << "the game played on";
    EXPECT_EQ(field("shots"), 0) << out_.str();
    EXPECT_EQ(field("image_name"), 0) << "no number is used without a picture";
    // Searches the whole test folder, so a picture written to some other place inside it would be
    // found too.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(ShotRun, BadShotsFolder,
                         ::testing::Values(BadFolderCase{"AFile", "file"},
                                           BadFolderCase{"BelowAFile", "file/shots"}),
                         [](const auto& info) { return std::string(info.param.name); });
