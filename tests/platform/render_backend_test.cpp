// The backend seam: what render() hands a backend, capture with and without one, pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

using namespace tl;

namespace {

// Records the calls and what the models offered at the time.
class RecordingBackend : public RenderBackend {
  public:
    // The log is held by reference because the test gives the backend away to the graphics object
    // and can then only read the calls from its own vector, which must outlive every call made on
    // the backend.
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    void beginFrame(const Graphics&) override { calls_.push_back("begin"); }
    void drawScene(const Graphics& g) override {
        int seen = 0;
        // A sum over cameras, so a renderer seen by two cameras counts twice.
        for (const Camera* c : g.camerasInDrawOrder()) seen += int(g.renderersSeenBy(*c).size());
        calls_.push_back("scene:" + std::to_string(seen));
        // Replaced on every frame, not added up, so drawCalls() speaks of the last drawn scene
        // only.
        draws_ = seen;
    }
    void drawUi(const UiSystem&) override { calls_.push_back("ui"); }
    void endFrame() override { calls_.push_back("end"); }
    std::optional<Picture> capture(const Camera&, int width, int height) override {
        calls_.push_back("capture");
        // A plain red picture of the requested size lets a test check both that the size was
        // passed on and that the pixels came from here.
        return Picture(width, height, Picture::toRgba(Color(1, 0, 0)));
    }
    int drawCalls() const override { return draws_; }

  private:
    std::vector<std::string>& calls_;
    int draws_ = 0;
};

}  // namespace

TEST(RenderBackendSeam, HeadlessCaptureIsEmptyWithADebugLine) {
    World w;
    Camera& cam = w.create("camera").add<Camera>();
    EXPECT_TRUE(w.graphics().headless());
    w.log().clearRecent();
    EXPECT_FALSE(w.graphics().capture(cam, 64, 32).has_value());
    // An assertion that ends the test, since the next line indexes into the list.
    ASSERT_EQ(w.log().recent().size(), 1u);
    EXPECT_EQ(w.log().recent()[0].level, LogLevel::Debug);
    EXPECT_EQ(w.graphics().drawCalls(), 0);
    w.frame();  // rendering without a backend is a no-op
}

TEST(RenderBackendSeam, RenderHandsTheFrameToTheBackendInOrder) {
    World w;
    std::vector<std::string> calls;
    w.graphics().setBackend(std::make_unique<RecordingBackend>(calls));
    EXPECT_FALSE(w.graphics().headless());
    w.create("camera").add<Camera>();
    // The camera stands at the origin looking along +z, so the boxes at 5 and 10 are in view and
    // the one at -10 is behind it: hence "scene:2" below.
    for (float z : {5.0f, 10.0f, -10.0f}) {
        Object& o = w.create("box");
        o.setPosition({0, 0, z});
        o.add<Renderer>(Mesh::box(), std::make_shared<Material>("m"));
    }
    w.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "scene:2", "ui", "end"}));
    EXPECT_EQ(w.graphics().drawCalls(), 2);
}

TEST(RenderBackendSeam, CaptureGoesThroughTheBackendAndRefusesBadSizes) {
    World w;
    std::vector<std::string> calls;
    w.graphics().setBackend(std::make_unique<RecordingBackend>(calls));
    Camera& cam = w.create("camera").add<Camera>();
    std::optional<Picture> shot = w.graphics().capture(cam, 4, 3);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width(), 4);
    // The last column and top row of a 4 by 3 picture, the furthest valid coordinates.
    EXPECT_EQ(shot->pixel(3, 2), (Picture::Rgba{255, 0, 0, 255}));
    w.log().clearRecent();
    EXPECT_FALSE(w.graphics().capture(cam, 0, 10).has_value());
    EXPECT_FALSE(w.graphics().capture(cam, 10, 100000).has_value());
    // Still the single entry from the good capture: both bad sizes are turned away before the
    // backend is asked, with one log line each.
    EXPECT_EQ(calls, (std::vector<std::string>{"capture"}));
    EXPECT_EQ(w.log().recent().size(), 2u);
}

TEST(Pictures, PixelsRowsAndBadCoordinates) {
    World w;
    Picture p(3, 2);
    EXPECT_EQ(p.pixels().size(), 6u);
    EXPECT_EQ(p.pixel(0, 0), (Picture::Rgba{0, 0, 0, 0}));
    p.fill(Color(0, 1, 0, 0.5f));
    // Alpha 0.5 is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(p.pixel(2, 1), (Picture::Rgba{0, 255, 0, 128}));
    p.setPixel(1, 1, {1, 2, 3, 4});
    // Rows are stored from the bottom up.
    EXPECT_EQ(p.pixels()[1 * 3 + 1], (Picture::Rgba{1, 2, 3, 4}));

    w.log().clearRecent();
    // With a width of 3 the last column is 2, so x = 3 is the first one outside. A bad read gives
    // a zero pixel and a log line.
    EXPECT_EQ(p.pixel(3, 0), (Picture::Rgba{}));
    EXPECT_EQ(p.pixel(0, -1), (Picture::Rgba{}));
    p.setPixel(-1, 0, {9, 9, 9, 9});
    Picture huge(-4, 100000);
    EXPECT_TRUE(huge.empty());
    EXPECT_EQ(huge.width(), 0);
    // Two reads, one write and one picture with both sides bad: a refused picture logs once, not
    // once per side.
    EXPECT_EQ(w.log().recent().size(), 4u);
    // Channels are clamped before scaling: 2 becomes 255, -1 becomes 0, and NaN becomes 0 too.
    EXPECT_EQ(Picture::toRgba(Color(2, -1, std::nanf(""), 1)), (Picture::Rgba{255, 0, 0, 255}));
}

TEST(ScreenSize, UnusableSizesAreRefused) {
    World w;
    // Later checks compare with this starting count, so they don't depend on whether setting up
    // the world already counted as a change.
    const std::uint64_t before = w.graphics().screen().sizeChangedCount();
    w.log().clearRecent();
    w.graphics().setScreenSize(0, 100);
    w.graphics().setScreenSize(100, -1);
    EXPECT_EQ(w.graphics().screenWidth(), 1920);
    EXPECT_EQ(w.graphics().screenHeight(), 1080);
    EXPECT_EQ(w.graphics().screen().sizeChangedCount(), before);
    EXPECT_EQ(w.log().recent().size(), 2u);
    w.graphics().setScreenSize(1920, 1080);
    EXPECT_EQ(w.graphics().screen().sizeChangedCount(), before) << "same size is no change";
}
