// The share screen without a window: opening it from the game-over button, the preview fitted
// to its frame, the picture/clip switch, the share button's outcomes, the message template,
// and saving the picture on the desktop.
#include "scenes/share_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/screenshot_sharer.h"
#include "frontend/share_ui_controller.h"
#include "frontend/ui_manager.h"
#include "main/ui_lookup.h"
#include "platform/app/app.h"
#include "platform/app/clipboard.h"
#include "platform/app/user_folders.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/picture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "runner/game_manager.h"
#include "scenes/ui_builder.h"
#include "services/app_info.h"
#include "services/score_manager.h"
#include "tests/support/scoped_env.h"
#include "tests/support/ui_click.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace tl;
namespace fs = std::filesystem;

// Gives the tests the text ConstructShareMessage builds, so the message can be checked without
// pressing the share button or reading the clipboard. It is declared outside the unnamed
// namespace, so its name is the plain global one.
struct ShareUIControllerProbe {
    static std::string message(const ShareUIController& share) {
        return share.ConstructShareMessage();
    }
};

namespace {

constexpr const char* kFixtureScene = "ShareFixture";
// These three log lines are matched whole by count(), so a change to the wording the screen logs
// has to be made here too.
constexpr const char* kNoPicture = "SharePNG failed: no captured screenshot.";
constexpr const char* kNeedsPlugin = "Sharing feature requires Tavimo plugin.";
constexpr const char* kNeedsProPlugin = "Sharing feature requires Tavimo Pro plugin.";
// Stands in the status line between the saved path and what became of the message. The byte
// escapes keep the comparison independent of the encoding the source file is read in.
constexpr const char* kDash = " \xe2\x80\x94 ";

// A picture whose four quarters differ, so a flipped or mirrored copy shows.
std::shared_ptr<Picture> quarters(int width, int height) {
    auto p = std::make_shared<Picture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row 0 is the bottom of a picture, so the larger y values are the top half. Red marks
            // the right and green the top: bottom left is (0, 0, 40), bottom right (255, 0, 40),
            // top left (0, 255, 40), top right (255, 255, 40). With an odd side the middle goes to
            // the right or top half: for height 9 the split is at 4, so rows 4 to 8 count as top.
            const bool right = x >= width / 2, top = y >= height / 2;
            p->setPixel(x, y,
                        {std::uint8_t(right ? 255 : 0), std::uint8_t(top ? 255 : 0), 40, 255});
        }
    return p;
}

// The runner's canvas with the game-over screen's share button, the services the message
// reads and a game manager to end the game with, and the share screen itself.
void buildFixture(World& w) {
    Object& canvasObject = w.create("Runner UI");
    canvasObject.add<Canvas>(10);
    canvasObject.add<CanvasScaler>(Vec2(1920, 1080), 0.5f);
    Object& root = scenes::ui::fill(w, canvasObject, "Screens");
    w.create("App Info").add<Quarnel::AppInfo>().APP_NAME = "My Game";
    w.create("Score Manager").add<Quarnel::ScoreManager>();
    // The component is switched off; a test that needs the game to end calls GameOver on it
    // directly.
    w.create("Game Manager").add<GameManager>().setEnabled(false);
    UIManager& ui = w.create("UI Manager").add<UIManager>();
    Button& shareButton = scenes::ui::button(w, root, "ShareButton", "Share", {300, 100}, {0, -400},
                                             scenes::ui::kBlue);
    // This is the delayed way in: a click on the button goes through ShowShareUI and its wait,
    // while openWith activates the screen at once.
    shareButton.onClick().add(ui, &UIManager::ShowShareUI);
    scenes::buildShareScreen(w, root, ui);
}

// Builds a fresh quiet world for each test and finds the UI manager and the sharer through their
// Instance() calls. Those are looked up after the scene has loaded and one frame has run, because
// the objects do not exist before that. The raw pointers refer to objects of world_, so they are
// good only as long as that scene is loaded.
class ShareScreen : public ::testing::Test {
  protected:
    ShareScreen() : world_(WorldOptions::quiet()) {
        world_.scenes().add(kFixtureScene, buildFixture);
        world_.loadSceneNow(kFixtureScene);
        world_.frame();
        ui_ = UIManager::Instance();
        sharer_ = Quarnel::ScreenshotSharer::Instance();
    }

    ShareUIController& share() { return *ui_->shareUIController; }
    // An empty reference counts as not shown, so a part the screen does not have passes an
    // EXPECT_FALSE(shown(...)) check. Parts held as objects use this overload; parts held as
    // components go through the template below, which asks the object they sit on.
    bool shown(const Ref<Object>& o) const { return o && o->activeInHierarchy(); }
    template <class T>
    bool shown(const Ref<T>& c) const {
        return c && c->object().activeInHierarchy();
    }
    bool screenShown() const { return shown(ui_->shareUI); }

    void click(const std::string& name) { testsupport::click(world_, name); }
    // Takes a point in game time, not a duration, and runs no frame if that point has passed. The
    // 1e-9 of slack keeps rounding in the summed frame times from costing one frame too many.
    void runUntil(double gameTime) {
        while (world_.clock().gameTime() < gameTime - 1e-9) world_.frame();
    }
    // Opens the screen on this picture, as the delayed show does once the wait is over.
    void openWith(std::shared_ptr<const Picture> picture) {
        // The picture goes in before the screen is activated, so that it is there when the screen
        // opens. Null is allowed and gives the screen without a picture.
        share().ImgTex = std::move(picture);
        ui_->shareUI->setActive(true);
        world_.frame();
    }
    // Counts recent log lines equal to the whole text, unlike logged(), which looks for a part of
    // a line at a given level. Lines from earlier steps count as well, so tests that loop over
    // cases call clearRecent() first.
    int count(const std::string& line) const {
        int n = 0;
        for (const LogLine& l : const_cast<World&>(world_).log().recent())
            n += l.message == line ? 1 : 0;
        return n;
    }
    bool logged(LogLevel level, const std::string& part) const {
        for (const LogLine& l : const_cast<World&>(world_).log().recent())
            if (l.level == level && l.message.find(part) != std::string::npos) return true;
        return false;
    }
    std::string status() { return share().statusText->text(); }

    World world_;
    UIManager* ui_ = nullptr;
    Quarnel::ScreenshotSharer* sharer_ = nullptr;
};

}  // namespace

TEST_F(ShareScreen, ShareButtonOpensTheScreenAfterSixTenthsOfASecondWithTheNoPictureMessage) {
    ASSERT_TRUE(ui_ && sharer_);
    ASSERT_FALSE(screenShown());
    // Headless there is nothing to capture: the game's end leaves no picture.
    GameManager::Instance()->GameOver();
    world_.runFrames(5);
    EXPECT_EQ(sharer_->CapturedScreenshot(), nullptr);

    // Read before the click, so any time the click itself takes is part of the wait. The checks at
    // 0.55 s and 0.65 s then bracket the 0.6 s delay from both sides.
    const double pressed = world_.clock().gameTime();
    click("ShareButton");
    runUntil(pressed + 0.55);
    EXPECT_FALSE(screenShown());
    runUntil(pressed + 0.65);
    ASSERT_TRUE(screenShown());

    ShareUIController& s = share();
    EXPECT_TRUE(shown(s.noImageMsg));
    EXPECT_FALSE(shown(s.staticImage)) << "an image without a picture is a blank box";
    EXPECT_FALSE(shown(s.clipPlayer));
    EXPECT_TRUE(shown(s.toolbar));
    EXPECT_FALSE(shown(s.statusbar));
    EXPECT_FALSE(shown(s.modal));
    EXPECT_FALSE(shown(s.giphyLogo));
    EXPECT_EQ(s.ImageType(), ShareUIController::ImageFormat::PNG);

    click("ShareCloseButton");
    EXPECT_FALSE(screenShown());
}

TEST_F(ShareScreen, DisabledSharingWaitsAndShowsNothing) {
    sharer_->disableSharing = true;
    const double pressed = world_.clock().gameTime();
    click("ShareButton");
    // More than twice the normal 0.6 s delay, so a screen that was merely late would have appeared
    // by now.
    runUntil(pressed + 1.5);
    EXPECT_FALSE(screenShown());
}

// Each case gets a world of its own instead of the shared fixture, because fitting changes the
// frame's size and every case has to start from the size the scene was built with.
TEST(ShareScreenPreview, PictureIsFittedToTheContainerAndStaysFittedWhenOpenedAgain) {
    using Mode = ShareUIController::ScaleMode;
    struct Case {
        Mode mode;
        int width, height;
    };
    const Case cases[] = {
        {Mode::AutoHeight, 1280, 720},  {Mode::AutoHeight, 720, 1280},
        {Mode::AutoHeight, 1000, 1000}, {Mode::AutoWidth, 1280, 720},
        {Mode::AutoWidth, 720, 1280},   {Mode::AutoWidth, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.mode == Mode::AutoHeight ? " keeping the width" : " keeping the height"));
        World w(WorldOptions::quiet());
        w.scenes().add(kFixtureScene, buildFixture);
        w.loadSceneNow(kFixtureScene);
        w.frame();
        UIManager& ui = *UIManager::Instance();
        ShareUIController& s = *ui.shareUIController;
        s.scaleMode = c.mode;
        UiRect& frame = *s.container->get<UiRect>();
        // Measured before the first opening and used for all three checks of a case, so a size
        // that creeps a little with each opening is caught.
        const Vec2 before = frame.size();
        // Width over height. Keeping the width, a frame 800 wide would become 800 / (1280 / 720) =
        // 450 high for a 1280x720 picture, and about 1422 high for a 720x1280 one.
        const float aspect = float(c.width) / float(c.height);

        // Opens the screen on a picture and checks the frame's own size first, then where frame
        // and image land on the screen. A failed ASSERT_TRUE in here leaves the lambda only; the
        // rest of the case still runs.
        const auto check = [&](const std::shared_ptr<Picture>& picture) {
            s.ImgTex = picture;
            ui.shareUI->setActive(true);
            w.frame();
            ASSERT_TRUE(s.staticImage->object().activeInHierarchy());
            EXPECT_FALSE(s.noImageMsg->activeInHierarchy());
            EXPECT_EQ(s.staticImage->picture(), picture);
            const Vec2 size = frame.size();
            if (c.mode == Mode::AutoHeight) {
                EXPECT_FLOAT_EQ(size.x, before.x);
                EXPECT_NEAR(size.y, before.x / aspect, 0.01f);
            } else {
                EXPECT_FLOAT_EQ(size.y, before.y);
                EXPECT_NEAR(size.x, before.y * aspect, 0.01f);
            }
            // The picture covers the frame exactly, on the screen.
            const Rect shownAt = s.staticImage->rect()->screenRect();
            const Rect frameAt = frame.screenRect();
            EXPECT_NEAR(shownAt.x, frameAt.x, 0.5f);
            EXPECT_NEAR(shownAt.y, frameAt.y, 0.5f);
            EXPECT_NEAR(shownAt.width, frameAt.width, 0.5f);
            EXPECT_NEAR(shownAt.height, frameAt.height, 0.5f);
        };
        check(quarters(c.width, c.height));
        // Closed and opened again on the same picture: nothing grows or shrinks.
        const Rect first = s.staticImage->rect()->screenRect();
        ui.HideShareUI();
        w.frame();
        // The controller holds its picture as const while check() takes a non-const pointer. The
        // cast makes no copy, so this really is the same picture opened again.
        check(std::const_pointer_cast<Picture>(s.ImgTex));
        // Compared without a tolerance: a second fit of the same picture must give the very same
        // rectangle.
        EXPECT_EQ(s.staticImage->rect()->screenRect(), first);
        // A picture of another size still fits (the frame keeps the side it keeps).
        ui.HideShareUI();
        w.frame();
        // Half the size but the same shape, 640x360 after 1280x720, so the frame must come out as
        // before although the picture has fewer pixels.
        check(quarters(c.width / 2, c.height / 2));
    }
}

TEST_F(ShareScreen, FormatSwitchOpensTheClipViewItsMessageAFrameLaterAndGoesBack) {
    openWith(quarters(64, 36));
    ShareUIController& s = share();
    const Color enabled = s.buttonEnableColor, disabled = s.buttonDisableColor;
    // If the two colours were equal, the button checks below could not tell which format is
    // selected.
    ASSERT_NE(enabled, disabled);
    EXPECT_EQ(s.pngButton->get<Image>()->color(), enabled);
    EXPECT_EQ(s.gifButton->get<Image>()->color(), disabled);

    // The second round starts from what the first one left behind, so a message or colour that is
    // not put back on the way out shows up here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        s.SwitchFormat();
        EXPECT_EQ(s.ImageType(), ShareUIController::ImageFormat::GIF);
        EXPECT_TRUE(shown(s.clipPlayer));
        EXPECT_FALSE(shown(s.staticImage));
        // The message must still be hidden right after the switch and appear with the next frame;
        // checking both sides of world_.frame() pins down that delay.
        EXPECT_FALSE(shown(s.noClipMsg));
        world_.frame();
        EXPECT_TRUE(shown(s.noClipMsg));
        EXPECT_EQ(s.pngButton->get<Image>()->color(), disabled);
        EXPECT_EQ(s.gifButton->get<Image>()->color(), enabled);

        // Back through the button a person presses.
        click("ShareFormatButton");
        EXPECT_EQ(s.ImageType(), ShareUIController::ImageFormat::PNG);
        EXPECT_TRUE(shown(s.staticImage));
        EXPECT_FALSE(shown(s.clipPlayer));
        EXPECT_FALSE(shown(s.noClipMsg));
        EXPECT_EQ(s.pngButton->get<Image>()->color(), enabled);
        EXPECT_EQ(s.gifButton->get<Image>()->color(), disabled);
    }
}

TEST_F(ShareScreen, ClosedInTheClipViewItOpensThereAgain) {
    openWith(quarters(64, 36));
    ShareUIController& s = share();
    s.SwitchFormat();
    ui_->HideShareUI();
    world_.frame();
    // Activated directly, with no frame before the next two checks: the clip view has to be chosen
    // during activation itself, while the message again needs one frame.
    ui_->shareUI->setActive(true);
    EXPECT_TRUE(shown(s.clipPlayer));
    EXPECT_FALSE(shown(s.staticImage));
    world_.frame();
    EXPECT_TRUE(shown(s.noClipMsg));
}

TEST_F(ShareScreen, ShareEndsInOneOfThreeLinesAndOpensNothing) {
    struct Case {
        bool clip;
        bool picture;
        const char* line;
        const char* status;
    };
    // In the picture view the outcome depends on whether there is a picture. In the clip view it
    // does not, which is why the last two cases expect the same log line and status.
    const Case cases[] = {
        {false, false, kNoPicture, "There is no picture to share yet"},
        {false, true, kNeedsPlugin, "Sharing is not available in this version"},
        {true, true, kNeedsProPlugin, "There is no clip to share"},
        {true, false, kNeedsProPlugin, "There is no clip to share"},
    };
    // A phone has no pictures folder to save into: the button only says what is missing.
    world_.app().setPlatform(Platform::Android);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.picture ? " with a picture" : " without"));
        world_.log().clearRecent();
        openWith(c.picture ? quarters(64, 36) : nullptr);
        ShareUIController& s = share();
        if (c.clip) s.SwitchFormat();
        // Emptied so that the status left by the case before cannot pass for this one's; the third
        // and fourth cases expect the same text.
        s.statusText->setText("");
        click("ShareSendButton");
        int lines = 0;
        // The expected line must appear once and the other two not at all, so an outcome that
        // falls through into a second one fails.
        for (const char* line : {kNoPicture, kNeedsPlugin, kNeedsProPlugin}) {
            EXPECT_EQ(count(line), line == c.line ? 1 : 0) << line;
            lines += count(line);
        }
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(world_.app().openedLinks().empty());
        // The screen opens again in the view it was closed in, so the clip view has to be left
        // here or the next case would start in it.
        if (c.clip) s.SwitchFormat();
        ui_->HideShareUI();
        world_.frame();
    }
}

TEST_F(ShareScreen, MessageFillsInTheScoreAndTheAppName) {
    struct Case {
        const char* templateText;
        const char* appName;
        int score;
        const char* message;
    };
    // The plain tag takes the name untouched, while the hash tag drops its spaces: " Trunk  Line "
    // stays as it is for [AppName] and becomes #TrunkLine for [#AppName]. The second case also
    // repeats tags, so replacing just the first of each would fail.
    const Case cases[] = {
        {"Awesome! I've just scored [score] in [AppName]! [#AppName]", "My Game", 42,
         "Awesome! I've just scored 42 in My Game! #MyGame"},
        {"[score]/[score] [AppName] [#AppName][#AppName]", " Trunk  Line ", 7,
         "7/7  Trunk  Line  #TrunkLine#TrunkLine"},
        {"No tags here.", "My Game", 3, "No tags here."},
        // A name that holds a tag is put in as it is, not filled in again.
        {"[AppName] [#AppName]", "[AppName]", 0, "[AppName] #[AppName]"},
    };
    Quarnel::ScoreManager& scores = *Quarnel::ScoreManager::Instance();
    Quarnel::AppInfo& info = *Quarnel::AppInfo::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateText);
        // All cases share one score manager and AddScore adds to what is there: without the reset
        // the second case would see 42 + 7 = 49 instead of 7.
        scores.Reset();
        scores.AddScore(c.score);
        ASSERT_EQ(scores.Score(), c.score);
        info.APP_NAME = c.appName;
        sharer_->shareMessage = c.templateText;
        EXPECT_EQ(ShareUIControllerProbe::message(share()), c.message);
    }
}

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first, as the file has it
    // Rows count from the top here, the opposite of Picture::pixel. Each pixel takes four bytes:
    // in a 64x36 image, at(63, 35) starts at byte (35 * 64 + 63) * 4 = 9212, the last pixel of
    // 9216 bytes. The coordinates must lie inside the image.
    Picture::Rgba at(int x, int yFromTop) const {
        const unsigned char* p =
            &rgba[(std::size_t(yFromTop) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

std::optional<Decoded> decode(const fs::path& path) {
    Decoded d;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, which is what the size in the
    // copy below and the indexing in at() rely on. The loader's buffer is copied and then freed,
    // so the result owns its pixels; a file that cannot be read gives nullopt.
    unsigned char* data = stbi_load(path.c_str(), &d.width, &d.height, &channels, 4);
    if (!data) return std::nullopt;
    d.rgba.assign(data, data + std::size_t(d.width) * std::size_t(d.height) * 4);
    stbi_image_free(data);
    return d;
}

// Adds a folder of its own and a fixed clock to the share screen. The base constructor has already
// built the world when SetUp runs, so the clock can be set here, before the test shares anything.
class ShareOnDesktop : public ShareScreen {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folder. It
        // is also emptied first, since a leftover picture would change the file names the tests
        // expect.
        folder_ = fs::temp_directory_path() /
                  ("trunkline-share-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // The saved file's name contains the date and time, so the zone is fixed along with the
        // moment; otherwise the name would vary with the machine.
        ASSERT_TRUE(world_.app().clock().setZone("UTC"));
        // 2026-12-23 11:30:05 UTC.
        world_.app().clock().setNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} +
                                    std::chrono::hours{11} + std::chrono::minutes{30} +
                                    std::chrono::seconds{5});
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

}  // namespace

TEST_F(ShareOnDesktop, ShareSavesThePictureAsAPngAndPutsTheMessageOnTheClipboard) {
    // Two levels are missing and one name has a space, so the save has to create the whole path
    // and handle the space.
    const fs::path pictures = folder_ / "My Pictures" / "Runs";  // not there yet
    testsupport::ScopedEnv env("XDG_PICTURES_DIR", pictures.string());
    ASSERT_FALSE(world_.app().isMobile());
    openWith(quarters(64, 36));
    const std::string message = ShareUIControllerProbe::message(share());
    click("ShareSendButton");

    // The line about the missing plugin is logged on the desktop too, even though the save goes
    // through.
    EXPECT_EQ(count(kNeedsPlugin), 1);
    const fs::path file = pictures / "My Game 2026-12-23 11-30-05.png";
    ASSERT_TRUE(fs::is_regular_file(file)) << status();
    const std::optional<Decoded> png = decode(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 64);
    EXPECT_EQ(png->height, 36);
    // The file's first row is the picture's top: green there, red on the right.
    EXPECT_EQ(png->at(0, 0), (Picture::Rgba{0, 255, 40, 255}));
    EXPECT_EQ(png->at(63, 0), (Picture::Rgba{255, 255, 40, 255}));
    // File row 35 is picture row 0, so the last two checks read the bottom quarters. Together the
    // four corners tell a flip from a mirroring.
    EXPECT_EQ(png->at(0, 35), (Picture::Rgba{0, 0, 40, 255}));
    EXPECT_EQ(png->at(63, 35), (Picture::Rgba{255, 0, 40, 255}));

    EXPECT_TRUE(shown(share().statusbar));
    const std::string saved = "Saved to " + UserFolders::shortForm(file) + kDash;
    // A test machine may have no clipboard. The picture must be saved either way, and the status
    // has to say truthfully what happened to the message.
    if (Clipboard::available()) {
        EXPECT_EQ(status(), saved + "message copied");
        EXPECT_EQ(Clipboard::text(), message);
    } else {
        EXPECT_EQ(status(), saved + "the message could not be copied");
    }

    // Shared again within the same second: a file of its own beside the first.
    click("ShareSendButton");
    EXPECT_TRUE(fs::is_regular_file(pictures / "My Game 2026-12-23 11-30-05 (2).png")) << status();
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(ShareOnDesktop, FailedSaveSaysSoOnTheStatusBarAndInTheLog) {
    ASSERT_TRUE(fs::create_directories(folder_));
    // A regular file used as a parent folder: nothing can be created beneath it, so the first case
    // fails while making the folder, not while writing the picture.
    const fs::path blocker = folder_ / "a file";
    { std::ofstream(blocker) << "not a folder"; }
    struct Case {
        std::optional<std::string> pictures;
        std::optional<std::string> home;
        std::string status;  // how the status line starts
        std::string error;   // part of the error line
    };
    const Case cases[] = {
        {(blocker / "Pictures").string(), folder_.string(), "Saving failed: ", "cannot be made"},
        {std::nullopt, std::nullopt, "Saving failed: there is no pictures folder",
         "no pictures folder"},
        // A folder that takes no new files, whoever runs the tests.
        {"/proc/self", folder_.string(), "Saving failed: ", "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::ScopedEnv pictures("XDG_PICTURES_DIR", c.pictures);
        testsupport::ScopedEnv home("HOME", c.home);
        // Per-user folder settings are looked up under this directory, so pointing it at the
        // test's folder keeps the settings of whoever runs the tests from supplying a pictures
        // folder.
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", folder_.string());
        world_.log().clearRecent();
        openWith(quarters(16, 9));
        click("ShareSendButton");
        EXPECT_EQ(count(kNeedsPlugin), 1);
        // rfind with position 0 matches at the very start or not at all, so this asks whether the
        // status begins with the expected text; what follows it may differ between systems.
        EXPECT_EQ(status().rfind(c.status, 0), 0u) << status();
        EXPECT_EQ(status().find("Saved"), std::string::npos) << status();
        EXPECT_TRUE(logged(LogLevel::Error, c.error));
        ui_->HideShareUI();
        world_.frame();
    }
    // Nothing was left behind anywhere the test pointed to.
    std::vector<fs::path> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
        left.push_back(entry.path());
    // Just the blocking file may remain: a failed save must leave neither an empty folder nor a
    // partly written picture.
    EXPECT_EQ(left, std::vector<fs::path>{blocker});
}
