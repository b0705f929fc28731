// The share screen for real, in a hidden window on the test display: the picture taken when a
// game ends is what the camera saw, the screen shows it fitted to its frame, a later capture
// at another screen size goes into the same picture, and the desktop's share saves it and
// copies the message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontend/screenshot_sharer.h"
#include "frontend/share_ui_controller.h"
#include "frontend/ui_manager.h"
#include "main/ui_lookup.h"
#include "platform/app/clipboard.h"
#include "platform/app/sdl_window.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/imgui_ui_painter.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "runner/game_manager.h"
#include "scenes/share_screen.h"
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

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kScene = "ShareGlFixture";
constexpr Color kSky{0.15f, 0.35f, 0.85f, 1};
constexpr Color kYellow{0.95f, 0.85f, 0.1f, 1};

bool near(Picture::Rgba a, Picture::Rgba b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The picture is one colour all around (x, y): a sample there does not depend on filtering.
bool even(const Picture& pic, int x, int y, int radius) {
    const Picture::Rgba c = pic.pixel(x, y);
    for (int dy = -radius; dy <= radius; dy += radius)
        for (int dx = -radius; dx <= radius; dx += radius) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= pic.width() || sy >= pic.height()) return false;
            if (!near(pic.pixel(sx, sy), c, 2)) return false;
        }
    return true;
}

std::string keep(const Picture& picture, const std::string& what) {
    const std::string path = (fs::temp_directory_path() / ("trunkline-share-" + what + "-" +
                                                           std::to_string(::getpid()) + ".png"))
                                 .string();
    return writePng(path, picture) ? path : "(not saved)";
}

// A camera on the sky colour, a red box over a green one that casts a soft shadow on a
// grey floor (drawn see-through, as the game's animals' shadows are), the game's services
// the share screen reads, a game manager to end the game with, and the screen.
void buildFixture(World& w) {
    Object& eye = w.create("Camera");
    eye.setPosition({0, 2, -10});
    eye.setRotation(quatLookRotation(Vec3(0, 0, 0) - eye.position()));
    Camera& camera = eye.add<Camera>();
    camera.setMain(true);
    camera.setClearMode(Camera::ClearMode::SolidColor);
    camera.setBackgroundColor(kSky);
    const auto box = [&](const char* name, const Color& color, const Vec3& at, const Vec3& size) {
        Object& o = w.create(name);
        o.setPosition(at);
        return &o.add<Renderer>(Mesh::box(size),
                                std::make_shared<Material>(name, color, Material::kUnlit));
    };
    box("Red Box", {0.9f, 0.1f, 0.1f, 1}, {0, 1.8f, 0}, {2.5f, 2.5f, 1});
    box("Green Box", {0.1f, 0.8f, 0.2f, 1}, {0, -1.2f, 0}, {2.5f, 2.5f, 1})->setCastsShadow(true);
    box("Floor", {0.6f, 0.6f, 0.6f, 1}, {0, -3.2f, 0}, {8, 0.2f, 6});

    Object& canvasObject = w.create("Runner UI");
    canvasObject.add<Canvas>(10);
    canvasObject.add<CanvasScaler>(Vec2(1920, 1080), 0.5f);
    Object& root = scenes::ui::fill(w, canvasObject, "Screens");
    w.create("App Info").add<Quarnel::AppInfo>().APP_NAME = "Trunk Line";
    w.create("Score Manager").add<Quarnel::ScoreManager>();
    w.create("Game Manager").add<GameManager>().setEnabled(false);
    UIManager& ui = w.create("UI Manager").add<UIManager>();
    scenes::buildShareScreen(w, root, ui);
}

class ShareScreenGl : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        std::string why;
        window_ = SdlWindow::open(settings, why);
        // CI runs these under a virtual display: no GL here is a broken setup, not a skip.
        ASSERT_TRUE(window_) << "no GL 3.3 window (" << why << "); run under xvfb-run -a";
        world_ = std::make_unique<World>(WorldOptions::quiet());
        window_->attach(*world_);
        world_->graphics().setScreenSize(kWidth, kHeight);
        world_->scenes().add(kScene, buildFixture);
        ASSERT_TRUE(world_->loadSceneNow(kScene));
        world_->runFrames(3);
        ui_ = UIManager::Instance();
        sharer_ = Quarnel::ScreenshotSharer::Instance();
        camera_ = world_->graphics().mainCamera();
        renderer_ = dynamic_cast<GlRenderBackend*>(world_->graphics().backend());
        ASSERT_TRUE(ui_ && sharer_ && camera_ && renderer_);
    }
    void TearDown() override {
        world_.reset();  // its renderer needs the window's context
        window_.reset();
    }

    ShareUIController& share() { return *ui_->shareUIController; }
    bool screenShown() const { return ui_->shareUI && ui_->shareUI->activeInHierarchy(); }
    void runFor(double seconds) {
        const double until = world_->clock().gameTime() + seconds;
        while (world_->clock().gameTime() < until - 1e-9) world_->frame();
    }
    // The game ends (again); the capture lands a couple of frames later.
    void endGame() {
        GameManager& manager = *GameManager::Instance();
        manager.setGameState(GameState::Playing);
        manager.GameOver();
        world_->runFrames(4);
    }
    // ShowShareUI, with the wait checked: hidden just before 0.6 s, shown just after.
    void showShareUI() {
        ui_->ShowShareUI();
        runFor(0.55);
        EXPECT_FALSE(screenShown());
        runFor(0.1);
        ASSERT_TRUE(screenShown());
    }
    // The window's frame after one more frame is drawn.
    Picture frame() {
        world_->frame();
        std::optional<Picture> f = window_->readFrame();
        EXPECT_TRUE(f);
        // To look at it: TRUNKLINE_SHARE_PNG=/tmp/share.png.
        if (const char* path = std::getenv("TRUNKLINE_SHARE_PNG"); path && f) writePng(path, *f);
        return f ? *f : Picture();
    }
    // Compares the preview (at `shownAt` on the screen) with the picture over a grid of
    // points of the preview; only points where the picture is even are compared. Returns
    // how many were compared.
    int expectPreviewShows(const Picture& screen, const Rect& shownAt, const Picture& picture,
                           float upTo = 1.0f) {
        int compared = 0;
        for (int gy = 0; gy < 12; ++gy)
            for (int gx = 0; gx < 16; ++gx) {
                const float u = (float(gx) + 0.5f) / 16 * upTo, v = (float(gy) + 0.5f) / 12 * upTo;
                const int px = int(u * float(picture.width()));
                const int py = int(v * float(picture.height()));
                if (!even(picture, px, py, 6)) continue;
                ++compared;
                const int sx = int(shownAt.x + u * shownAt.width);
                const int sy = int(shownAt.y + v * shownAt.height);
                EXPECT_TRUE(near(screen.pixel(sx, sy), picture.pixel(px, py), 10))
                    << "at u " << u << " v " << v << ": " << keep(screen, "screen") << " vs "
                    << keep(picture, "picture");
            }
        return compared;
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<World> world_;
    UIManager* ui_ = nullptr;
    Quarnel::ScreenshotSharer* sharer_ = nullptr;
    Camera* camera_ = nullptr;
    GlRenderBackend* renderer_ = nullptr;
};

}  // namespace

TEST_F(ShareScreenGl, GameOverThenShowShareUIShowsTheCapturedSceneFittedToTheFrame) {
    endGame();
    const std::shared_ptr<Picture> picture = sharer_->CapturedScreenshot();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), kWidth);
    ASSERT_EQ(picture->height(), kHeight);
    // What the camera sees: the red box up, the green one down, the sky around them, and
    // nothing of the screen's overlays; and nothing to see through.
    const auto at = [&](const Vec3& p) {
        const Vec3 s = camera_->worldToScreen(p);
        return picture->pixel(int(s.x), int(s.y));
    };
    EXPECT_TRUE(near(at({0, 1.8f, 0}), Picture::toRgba({0.9f, 0.1f, 0.1f, 1})))
        << keep(*picture, "capture");
    EXPECT_TRUE(near(at({0, -1.2f, 0}), Picture::toRgba({0.1f, 0.8f, 0.2f, 1})));
    EXPECT_TRUE(near(picture->pixel(5, 5), Picture::toRgba(kSky)));
    // The picture has no alpha of its own: blended draws (the shadow) leave none in it, or
    // the saved file and the preview would show through there.
    int seeThrough = 0;
    for (const Picture::Rgba& p : picture->pixels()) seeThrough += p.a == 255 ? 0 : 1;
    EXPECT_EQ(seeThrough, 0) << keep(*picture, "capture");

    showShareUI();
    ShareUIController& s = share();
    EXPECT_EQ(s.ImgTex, picture);
    ASSERT_TRUE(s.staticImage->object().activeInHierarchy());
    const Rect shownAt = s.staticImage->rect()->screenRect();
    const Rect frameAt = s.container->get<UiRect>()->screenRect();
    EXPECT_NEAR(shownAt.width / shownAt.height, float(kWidth) / float(kHeight), 0.01f);
    EXPECT_NEAR(shownAt.x, frameAt.x, 0.5f);
    EXPECT_NEAR(shownAt.y, frameAt.y, 0.5f);
    EXPECT_NEAR(shownAt.width, frameAt.width, 0.5f);
    EXPECT_NEAR(shownAt.height, frameAt.height, 0.5f);

    const Picture screen = frame();
    EXPECT_GT(expectPreviewShows(screen, shownAt, *picture), 100);
    // Around the frame is the dialog, not the picture.
    EXPECT_FALSE(near(screen.pixel(int(shownAt.x) - 8, int(shownAt.y + shownAt.height / 2)),
                      Picture::toRgba(kSky)))
        << keep(screen, "screen");
    auto* painter = dynamic_cast<ImGuiUiPainter*>(renderer_->uiPainter());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->pictureUploads(), 1u);
    frame();
    EXPECT_EQ(painter->pictureUploads(), 1u) << "the same picture went up again";
}

TEST_F(ShareScreenGl, ALaterCaptureAtAnotherScreenSizeGoesIntoThePictureOfTheFirstSize) {
    endGame();
    const std::shared_ptr<Picture> picture = sharer_->CapturedScreenshot();
    ASSERT_NE(picture, nullptr);
    showShareUI();
    frame();
    auto* painter = dynamic_cast<ImGuiUiPainter*>(renderer_->uiPainter());
    ASSERT_NE(painter, nullptr);
    const std::uint64_t uploads = painter->pictureUploads();
    ui_->HideShareUI();

    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{960, 540}, Case{1600, 900}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        camera_->setBackgroundColor(c.width < kWidth ? kYellow : kSky);
        world_->graphics().setScreenSize(c.width, c.height);
        const std::uint64_t before = picture->stamp();
        endGame();
        const std::optional<Picture> now = renderer_->capture(*camera_, c.width, c.height);
        world_->graphics().setScreenSize(kWidth, kHeight);
        ASSERT_TRUE(now);

        EXPECT_EQ(sharer_->CapturedScreenshot(), picture) << "a new picture was made";
        EXPECT_EQ(picture->width(), kWidth);
        EXPECT_EQ(picture->height(), kHeight);
        EXPECT_NE(picture->stamp(), before);
        // The new capture's lower-left part, pixel for pixel.
        int compared = 0, differ = 0;
        for (int y = 0; y < std::min(kHeight, c.height); y += 7)
            for (int x = 0; x < std::min(kWidth, c.width); x += 7) {
                ++compared;
                differ += near(picture->pixel(x, y), now->pixel(x, y), 0) ? 0 : 1;
            }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(differ, 0) << keep(*picture, "reused") << " vs " << keep(*now, "now");

        // Shown again: the picture went up anew and the preview shows the new capture.
        showShareUI();
        const Picture screen = frame();
        EXPECT_EQ(painter->pictureUploads(), uploads + (c.width < kWidth ? 1 : 2));
        const float part = std::min(1.0f, float(c.width) / float(kWidth));
        EXPECT_GT(
            expectPreviewShows(screen, share().staticImage->rect()->screenRect(), *picture, part),
            50);
        ui_->HideShareUI();
    }
}

TEST_F(ShareScreenGl, DesktopShareSavesTheCaptureAndCopiesTheMessage) {
    const fs::path folder =
        fs::temp_directory_path() / ("trunkline-share-gl-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    testsupport::ScopedEnv pictures("XDG_PICTURES_DIR", (folder / "Pictures").string());
    Quarnel::ScoreManager::Instance()->AddScore(42);
    endGame();
    const std::shared_ptr<Picture> picture = sharer_->CapturedScreenshot();
    ASSERT_NE(picture, nullptr);
    showShareUI();

    ASSERT_TRUE(testsupport::click(*world_, "ShareSendButton"));

    ASSERT_TRUE(Clipboard::available());
    EXPECT_EQ(Clipboard::text(), "Awesome! I've just scored 42 in Trunk Line! #TrunkLine");
    const std::string status = share().statusText->text();
    EXPECT_EQ(status.rfind("Saved to ", 0), 0u) << status;
    EXPECT_NE(status.find("message copied"), std::string::npos) << status;
    std::optional<fs::path> file;
    for (const auto& entry : fs::directory_iterator(folder / "Pictures")) file = entry.path();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename().string().rfind("Trunk Line ", 0), 0u) << *file;
    EXPECT_NE(status.find(file->filename().string()), std::string::npos) << status;

    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(file->c_str(), &width, &height, &channels, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // The file runs top row first; every pixel as the picture has it, and opaque.
    int compared = 0, differ = 0;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            const unsigned char* p = data + (std::size_t(y) * std::size_t(width) + x) * 4;
            const Picture::Rgba want = picture->pixel(x, kHeight - 1 - y);
            ++compared;
            differ += (p[0] == want.r && p[1] == want.g && p[2] == want.b && p[3] == 255) ? 0 : 1;
        }
    stbi_image_free(data);
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(differ, 0);
    fs::remove_all(folder);
}
