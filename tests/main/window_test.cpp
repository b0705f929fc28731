// The program in a real window on the test display: the screenshot, the summary, the
// default size, falling back to headless without a display, and the window's input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/app_runner.h"
#include "main/build_list.h"
#include "platform/core/world.h"
#include "platform/input/sdl_input_backend.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {

// Runs the program in two ways and judges it from outside by its exit code, its printed lines and
// the PNG it saves. The fixture calls runApp in this process with a small scene of known colours,
// captures both output streams, and loads the picture back to compare single pixels. The tests
// about a missing display and a bad font start the built binary through the shell, because they
// depend on a whole process. The input tests at the end need no window: they call the backend's
// conversion functions directly.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first, as the file has it
    // Four bytes a pixel, row after row: in a 320 wide picture, (160, 120) starts at byte (120 *
    // 320 + 160) * 4 = 154240. Nothing checks the bounds, so tests assert the picture's size
    // before they read a pixel.
    tl::Color at(int x, int y) const {
        const unsigned char* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

// Asks for four channels whatever the file holds, so the size of rgba and the offsets in at() hold
// for pictures without alpha too. A file that cannot be read gives an image with no pixels.
Image load(const fs::path& path) {
    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return image;
    // The pixels are copied out because stb owns its buffer and wants it back through
    // stbi_image_free.
    image.rgba.assign(data, data + std::size_t(image.width) * std::size_t(image.height) * 4);
    stbi_image_free(data);
    return image;
}

// Compares red, green and blue only, so alpha needs its own check. The tolerance of 0.02 used
// below is about 5 steps of 255, enough for rounding on the way to the file.
bool near(const tl::Color& a, const tl::Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Far enough apart that no two of them can pass for each other within the tolerance.
const tl::Color kHigh{0.2f, 0.4f, 0.9f}, kLow{0.9f, 0.8f, 0.3f}, kRed{1, 0, 0};

// A sky over a red square in the middle of the view.
void buildBackdrop(tl::World& w) {
    tl::Object& eye = w.create("Camera");
    tl::Camera& camera = eye.add<tl::Camera>();
    camera.setMain(true);
    // A child of the camera, so its position is relative to the eye: 400 straight ahead.
    tl::Object& sky = w.create("Sky", &eye);
    sky.setLocalPosition({0, 0, 400});
    auto skyLook = std::make_shared<tl::Material>("sky", tl::Color::white(), tl::Material::kSky);
    skyLook->setColor("_ColorHigh", kHigh);
    skyLook->setColor("_ColorLow", kLow);
    // The sky has to fill the view to its edges, since the tests read the top and bottom rows near
    // the left side.
    sky.add<tl::Renderer>(tl::Mesh::quad(900, 520), skyLook);
    tl::Object& square = w.create("Square");
    // Nearer than the sky at 400, so it hides the sky at the centre pixel the tests read.
    square.setPosition({0, 0, 5});
    square.add<tl::Renderer>(tl::Mesh::box({1, 1, 0.1f}),
                             std::make_shared<tl::Material>("red", kRed, tl::Material::kUnlit));
}

class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side from sharing preferences or
        // pictures.
        dir_ = fs::temp_directory_path() /
               ("trunkline-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        hooks_.registerScenes = [](tl::SceneRegistry& scenes) {
            // No run below names a scene, and the pixel checks expect to see this one.
            scenes.add("Backdrop", buildBackdrop);
        };
        hooks_.onWorld = trunkline::addSummaryFields;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Adds a preferences file in the test's own folder, so no run touches the user's. Both streams
    // are emptied first: a test that runs the program twice then sees only the second run's lines.
    int run(std::vector<std::string> args) {
        args.insert(args.end(), {"--prefs", (dir_ / "prefs.sqlite3").string()});
        out_.str("");
        err_.str("");
        return trunkline::runApp(args, hooks_, out_, err_);
    }
    // Finds "name": in the summary and reads the whole number after it; stoll stops at the first
    // character that is not part of it. A missing field gives -1, which the headless test uses to
    // show that there are no draw calls.
    long long field(const std::string& name) const {
        const std::string key = "\"" + name + "\":";
        const std::string s = out_.str();
        const auto at = s.find(key);
        return at == std::string::npos ? -1 : std::stoll(s.substr(at + key.size()));
    }

    fs::path dir_;
    trunkline::AppHooks hooks_;
    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(WindowRun, ScreenshotIsTheLastFrameTopRowFirstWithDrawCallsAndFpsInTheSummary) {
    const fs::path shot = dir_ / "shot.png";
    ASSERT_EQ(
        run({"--frames", "20", "--size", "320x240", "--screenshot", shot.string(), "--summary"}), 0)
        << err_.str();
    // A run without a window falls back to headless and still returns 0, so only this line tells
    // that there is no picture to check.
    ASSERT_EQ(err_.str().find("cannot open a window"), std::string::npos)
        << "no window on the test display: run the tests under xvfb-run -a; " << err_.str();
    EXPECT_EQ(field("frames"), 20);
    EXPECT_GT(field("draw_calls"), 0) << out_.str();
    EXPECT_NE(out_.str().find("\"fps\":"), std::string::npos) << out_.str();

    const Image image = load(shot);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    // The file's first row is the top of the view: the sky's high colour.
    EXPECT_TRUE(near(image.at(5, 0), kHigh, 0.02f));
    // The bottom row. A picture saved upside down would swap this colour with the one in row 0.
    EXPECT_TRUE(near(image.at(5, 239), kLow, 0.02f));
    EXPECT_TRUE(near(image.at(160, 120), kRed, 0.02f));
    // near() leaves alpha out; an opaque pixel is 255 / 255, exactly 1.
    EXPECT_EQ(image.at(160, 120).a, 1.0f);
}

// A script's quit ends the run before a frame: the frame on screen is still saved, and a
// file that cannot be written is said so.
TEST_F(WindowRun, AScriptThatQuitsStillLeavesTheLastFrameAsScreenshot) {
    const fs::path script = dir_ / "quit.txt";
    std::ofstream(script) << "@0.3 quit\n";
    const fs::path shot = dir_ / "quit.png";
    ASSERT_EQ(run({"--size", "320x240", "--seconds", "30", "--input", script.string(),
                   "--screenshot", shot.string(), "--summary"}),
              0)
        << err_.str();
    ASSERT_EQ(err_.str().find("cannot open a window"), std::string::npos)
        << "no window on the test display: run the tests under xvfb-run -a; " << err_.str();
    EXPECT_EQ(err_.str().find("screenshot"), std::string::npos) << err_.str();
    // 30 s at 60 frames a second would be about 1800 frames and 0.3 s about 18, so 600 tells the
    // two endings apart with room to spare.
    EXPECT_LT(field("frames"), 600) << "the script, not the time limit, ended the run";

    const Image image = load(shot);
    ASSERT_EQ(image.width, 320) << "no picture in " << shot;
    ASSERT_EQ(image.height, 240);
    EXPECT_TRUE(near(image.at(5, 0), kHigh, 0.02f));
    EXPECT_TRUE(near(image.at(160, 120), kRed, 0.02f));

    // The folder is never made, so the file cannot be created. The run still returns 0: a lost
    // screenshot is reported, not fatal.
    const fs::path nowhere = dir_ / "no-such-folder" / "quit.png";
    ASSERT_EQ(
        run({"--size", "320x240", "--input", script.string(), "--screenshot", nowhere.string()}),
        0);
    EXPECT_NE(err_.str().find("could not save the screenshot to " + nowhere.string()),
              std::string::npos)
        << err_.str();
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(WindowRun, WindowIs1280x720UnlessASizeIsGiven) {
    const fs::path shot = dir_ / "default.png";
    ASSERT_EQ(run({"--frames", "2", "--screenshot", shot.string()}), 0) << err_.str();
    const Image image = load(shot);
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
}

TEST_F(WindowRun, HeadlessRunsKeepTheirFixedFramesAndIgnoreTheScreenshot) {
    const fs::path shot = dir_ / "none.png";
    ASSERT_EQ(run({"--headless", "--frames", "5", "--screenshot", shot.string(), "--summary"}), 0);
    EXPECT_EQ(field("frames"), 5);
    EXPECT_EQ(field("draw_calls"), -1);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(err_.str().find("--screenshot needs a window"), std::string::npos);
}

TEST(WindowFallback, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
    const fs::path dir =
        fs::temp_directory_path() / ("trunkline-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The variables are removed for the child only, so the other tests in this process keep their
    // display.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(TRUNKLINE_BINARY) + " --frames 3 --summary --prefs " +
                            (dir / "prefs.sqlite3").string() + " >" + (dir / "out").string() +
                            " 2>" + (dir / "err").string();
    const int status = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string out = slurp(dir / "out"), err = slurp(dir / "err");
    // The output is already in memory, and the folder goes before the first ASSERT can leave the
    // test.
    fs::remove_all(dir);
    // The exit status means something only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("trunkline: cannot open a window: "), std::string::npos) << err;
    EXPECT_NE(err.find("running headless instead"), std::string::npos) << err;
    EXPECT_NE(out.find("\"frames\":3"), std::string::npos) << out;
}

TEST(WindowFont, AFolderGivenAsTheFontFallsBackWithALine) {
    const fs::path dir =
        fs::temp_directory_path() / ("trunkline-fontdir-" + std::to_string(::getpid()));
    // The path given as the font exists but is a folder, so a check for existence alone would not
    // catch it.
    fs::create_directories(dir / "font");
    const std::string cmd = std::string(TRUNKLINE_BINARY) + " --frames 3 --summary --font " +
                            (dir / "font").string() + " --prefs " +
                            (dir / "prefs.sqlite3").string() + " >" + (dir / "out").string() +
                            " 2>" + (dir / "err").string();
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err");
    std::stringstream err;
    err << in.rdbuf();
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << err.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << err.str();
    EXPECT_NE(err.str().find("Cannot read the UI font"), std::string::npos) << err.str();
}

// Points are scaled by drawable size over window size, and y is turned round because windows count
// from the top. For (100, 700) in 1280x720 points with 2560x1440 pixels, x is 100 * 2 = 200 and y
// is (720 - 700) * 2 = 40.
TEST(WindowInput, WindowPointsBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        float x, y;
        int ww, wh, dw, dh;
        tl::Vec2 expected;
    };
    const Case cases[] = {
        {0, 0, 1280, 720, 1280, 720, {0, 720}},        // top-left corner
        {100, 700, 1280, 720, 1280, 720, {100, 20}},   // near the bottom
        {100, 700, 1280, 720, 2560, 1440, {200, 40}},  // high-DPI: twice the pixels
        {640, 360, 1280, 720, 640, 360, {320, 180}},   // fewer pixels than points
    };
    for (const Case& c : cases) {
        const tl::Vec2 p = tl::SdlInputBackend::toPixels(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

// The first and last letter and digit stand for their ranges; a key without a mapping gives None.
TEST(WindowInput, KeysMapByNameAndEscapeIsTheBackKey) {
    using tl::Key;
    // SDL's key codes for these are their characters.
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('a'), Key::A);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('z'), Key::Z);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('0'), Key::Digit0);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('9'), Key::Digit9);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl(27), Key::Escape);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl(' '), Key::Space);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('\r'), Key::Return);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('\b'), Key::Backspace);
    EXPECT_EQ(tl::SdlInputBackend::keyFromSdl('#'), Key::None);
}
