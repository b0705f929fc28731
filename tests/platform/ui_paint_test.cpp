// The ImGui UI painter for real: a UI model is painted into an offscreen framebuffer of a
// hidden GL 3.3 window, read back and looked at.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/picture.h"
#include "platform/render/png_writer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/imgui_ui_painter.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/support/gl_paint_target.h"

using namespace tl;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Color kBackground{0.2f, 0.35f, 0.6f, 1};
constexpr Color kPanel{0.08f, 0.08f, 0.1f, 1};

bool near(Picture::Rgba p, const Color& c, float tolerance = 0.03f) {
    return std::abs(p.r / 255.0f - c.r) <= tolerance && std::abs(p.g / 255.0f - c.g) <= tolerance &&
           std::abs(p.b / 255.0f - c.b) <= tolerance;
}
bool nearWhite(Picture::Rgba p) {
    return p.r > 220 && p.g > 220 && p.b > 220;
}

// Pixels of the rectangle (screen pixels, y up) that pass the test.
template <class Pred>
int count(const Picture& pic, const Rect& r, Pred pred) {
    int hits = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
        for (int x = int(r.x); x < int(r.xMax()); ++x)
            if (x >= 0 && y >= 0 && x < pic.width() && y < pic.height() && pred(pic.pixel(x, y)))
                ++hits;
    return hits;
}
float share(const Picture& pic, const Rect& r, const Color& c) {
    return float(count(pic, r, [&](Picture::Rgba p) { return near(p, c); })) / (r.width * r.height);
}

// An element under `parent` of the given size, its centre `offset` from the parent's centre.
Object& element(World& w, Object& parent, const char* name, Vec2 size, Vec2 offset = {0, 0}) {
    Object& o = w.create(name, &parent);
    UiRect& r = o.add<UiRect>();
    r.setSizeDelta(size);
    r.setAnchoredPosition(offset);
    return o;
}

class UiPaint : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = target_.open("ui paint", kWidth, kHeight);
        ASSERT_TRUE(why.empty()) << why;
        WorldOptions options = WorldOptions::quiet();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        world_ = std::make_unique<World>(options);
        canvas_ = &world_->create("Canvas", nullptr);
        canvas_->add<Canvas>();
        canvas_->add<CanvasScaler>(Vec2(kWidth, kHeight), 0.0f);
        painter_ = std::make_unique<ImGuiUiPainter>();
    }
    void TearDown() override {
        painter_.reset();  // its GL objects go with the context
        world_.reset();
    }

    // Clears to the background, paints the UI and reads the frame back (rows from the bottom).
    Picture paint() {
        Picture pic =
            target_.paint(kBackground, [&] { painter_->paint(world_->ui(), kWidth, kHeight); });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // To look at a frame: TRUNKLINE_UI_PNG=/tmp/ui.png.
        if (const char* path = std::getenv("TRUNKLINE_UI_PNG")) writePng(path, pic);
        return pic;
    }
    // The same, with the sizes asked for and baked beside the scene first, as the GL backend
    // does each frame.
    Picture paintPrepared() {
        painter_->prepare(world_->ui());
        return paint();
    }
    static int differingPixels(const Picture& a, const Picture& b) {
        if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height();
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Picture::Rgba p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6)
                    ++differing;
            }
        return differing;
    }
    // Saves a frame a check did not like, so one can look at it.
    static std::string keep(const Picture& pic) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("trunkline-ui-" + std::to_string(::getpid()) + ".png"))
                                     .string();
        return writePng(path, pic) ? path : "(not saved)";
    }

    // A dark panel with the white title on it, as the menus have.
    Text& titlePanel(Vec2 size, int fontSize) {
        Object& panel = element(*world_, *canvas_, "Panel", size);
        panel.add<Image>("", kPanel);
        Object& label = element(*world_, panel, "Title", {0, 0});
        label.get<UiRect>()->setAnchors({0, 0}, {1, 1});
        Text& text = label.add<Text>("Trunk Line", fontSize);
        text.setAlignment(TextAlignment::MiddleCenter);
        return text;
    }
    // Rows of near-white pixels inside the rectangle: the height of the ink.
    static int inkRows(const Picture& pic, const Rect& r) {
        int rows = 0;
        for (int y = int(r.y); y < int(r.yMax()); ++y)
            rows += count(pic, {r.x, float(y), r.width, 1}, nearWhite) > 0 ? 1 : 0;
        return rows;
    }

    testsupport::GlPaintTarget target_;
    std::unique_ptr<World> world_;
    Object* canvas_ = nullptr;
    std::unique_ptr<ImGuiUiPainter> painter_;
};

}  // namespace

TEST_F(UiPaint, TitleTextIsWhiteInsideItsRectOnTheDarkPanel) {
    Text& text = titlePanel({400, 120}, 48);
    const Rect panel = text.rect()->screenRect();
    ASSERT_EQ(panel, (Rect{120, 120, 400, 120}));
    const Picture pic = paint();

    const int ink = count(pic, panel, nearWhite);
    EXPECT_GT(ink, 400) << keep(pic);
    // Centred: the ink is in the middle band, and none leaks past the panel.
    EXPECT_EQ(count(pic, {0, 0, float(kWidth), 115}, nearWhite), 0) << keep(pic);
    EXPECT_EQ(count(pic, {0, 245, float(kWidth), 115}, nearWhite), 0) << keep(pic);
    EXPECT_EQ(count(pic, {120, 120, 60, 120}, nearWhite), 0) << "not centred; " << keep(pic);
    EXPECT_EQ(count(pic, {460, 120, 60, 120}, nearWhite), 0) << "not centred; " << keep(pic);
    // A 48 px line of capitals: the ink is most of that tall, but not taller.
    const int rows = inkRows(pic, panel);
    EXPECT_GT(rows, 25) << keep(pic);
    EXPECT_LT(rows, 50) << keep(pic);

    // The panel colour fills the rest of its rect; outside it is the background.
    EXPECT_GT(share(pic, panel, kPanel), 0.8f) << keep(pic);
    EXPECT_GT(share(pic, {0, 0, float(kWidth), 110}, kBackground), 0.99f) << keep(pic);
}

TEST_F(UiPaint, TextAlignmentPutsTheInkInTheRightCorner) {
    struct Case {
        TextAlignment alignment;
        Rect where;  // the quarter of the panel the ink should be in
    };
    // The panel: x 120..520, y 120..240; quarters of it by alignment.
    const Case cases[] = {
        {TextAlignment::UpperLeft, {120, 180, 200, 60}},
        {TextAlignment::LowerRight, {320, 120, 200, 60}},
        {TextAlignment::UpperRight, {320, 180, 200, 60}},
        {TextAlignment::LowerLeft, {120, 120, 200, 60}},
    };
    Text& text = titlePanel({400, 120}, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        text.setAlignment(c.alignment);
        const Picture pic = paint();
        const int all = count(pic, {0, 0, float(kWidth), float(kHeight)}, nearWhite);
        EXPECT_GT(all, 200) << keep(pic);
        EXPECT_EQ(count(pic, c.where, nearWhite), all) << keep(pic);
    }
}

TEST_F(UiPaint, FontSizeFollowsTheCanvasScale) {
    Text& text = titlePanel({400, 120}, 20);
    const Rect panel = text.rect()->screenRect();
    const int normal = inkRows(paint(), panel);
    // A reference of half the screen doubles every canvas unit (and the layout with it).
    canvas_->get<CanvasScaler>()->setReferenceResolution({kWidth / 2.0f, kHeight / 2.0f});
    ASSERT_FLOAT_EQ(canvas_->get<Canvas>()->scaleFactor(), 2.0f);
    text.object().parent()->get<UiRect>()->setSizeDelta({200, 60});
    const int doubled = inkRows(paint(), text.rect()->screenRect());
    EXPECT_GT(normal, 8);
    EXPECT_NEAR(float(doubled) / float(normal), 2.0f, 0.3f);
}

TEST_F(UiPaint, BoldTextHasMoreInk) {
    Text& text = titlePanel({400, 120}, 40);
    const Rect panel = text.rect()->screenRect();
    const int regular = count(paint(), panel, nearWhite);
    text.setBold(true);
    const int bold = count(paint(), panel, nearWhite);
    EXPECT_GT(bold, regular * 1.15f);
}

TEST_F(UiPaint, BoldWithoutABoldFileIsDrawnThicker) {
    // The regular face alone in a folder: no DejaVuSans-Bold.ttf next to it.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("trunkline-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path font = dir / "DejaVuSans.ttf";
    std::filesystem::copy_file(TRUNKLINE_DEFAULT_FONT, font,
                               std::filesystem::copy_options::overwrite_existing);
    painter_->setFontPath(font.string());
    Text& text = titlePanel({400, 120}, 40);
    const Rect panel = text.rect()->screenRect();
    const int regular = count(paint(), panel, nearWhite);
    text.setBold(true);
    const int bold = count(paint(), panel, nearWhite);
    EXPECT_TRUE(painter_->fontLoaded());
    EXPECT_GT(bold, regular * 1.15f);
    std::filesystem::remove_all(dir);
}

TEST_F(UiPaint, FilledImageCoversItsFillAmount) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect covered;  // inside the image: 200x100 at (220, 130)
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, {220, 130, 100, 100}},
        {Image::FillMethod::Horizontal, 1, 0.5f, {320, 130, 100, 100}},
        {Image::FillMethod::Vertical, 0, 0.5f, {220, 130, 200, 50}},
        {Image::FillMethod::Vertical, 1, 0.25f, {220, 205, 200, 25}},
        // Clockwise from the bottom: a quarter is the lower left.
        {Image::FillMethod::Radial360, 0, 0.25f, {220, 130, 100, 50}},
        // From the top, clockwise: a quarter is the upper right.
        {Image::FillMethod::Radial360, 2, 0.25f, {320, 180, 100, 50}},
    };
    const Color red{0.9f, 0.1f, 0.1f, 1};
    Object& o = element(*world_, *canvas_, "Bar", {200, 100});
    Image& image = o.add<Image>("", red);
    image.setType(Image::Type::Filled);
    const Rect whole = image.rect()->screenRect();
    ASSERT_EQ(whole, (Rect{220, 130, 200, 100}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " origin " + std::to_string(c.origin));
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        image.setFillAmount(c.amount);
        const Picture pic = paint();
        EXPECT_NEAR(share(pic, whole, red), c.amount, 0.02f) << keep(pic);
        EXPECT_GT(share(pic, c.covered, red), 0.97f) << keep(pic);
    }
    // Radial, three quarters round from the bottom: the pie is not convex, and only the
    // lower right quarter stays empty.
    image.setFillMethod(Image::FillMethod::Radial360);
    image.setFillOrigin(0);
    image.setFillAmount(0.75f);
    const Picture pic = paint();
    EXPECT_NEAR(share(pic, whole, red), 0.75f, 0.02f) << keep(pic);
    EXPECT_LT(share(pic, {320, 130, 100, 50}, red), 0.01f) << keep(pic);
}

TEST_F(UiPaint, ButtonImageShowsItsStateTint) {
    const Color green{0.2f, 0.8f, 0.2f, 1};
    Object& o = element(*world_, *canvas_, "Play", {160, 60});
    o.add<Image>("", green);
    Button& button = o.add<Button>();
    const Rect inner{260, 160, 120, 40};  // away from the rounded corners

    EXPECT_GT(share(paint(), inner, green), 0.99f);

    button.setInteractable(false);
    // The disabled tint (0.78 grey, half transparent) over the background.
    const Color tint = button.disabledColor();
    const auto over = [&](float c, float t, float bg) {
        return c * t * tint.a + bg * (1 - tint.a);
    };
    const Color expected{over(green.r, tint.r, kBackground.r), over(green.g, tint.g, kBackground.g),
                         over(green.b, tint.b, kBackground.b), 1};
    const Picture pic = paint();
    EXPECT_GT(share(pic, inner, expected), 0.99f) << keep(pic);
    EXPECT_EQ(share(pic, inner, green), 0.0f) << keep(pic);
}

TEST_F(UiPaint, SliderFillsUpToItsValue) {
    Object& o = element(*world_, *canvas_, "Volume", {400, 40});
    Slider& slider = o.add<Slider>(0.0f, 10.0f, 7.5f);
    const Rect r = o.get<UiRect>()->screenRect();
    const Picture pic = paint();
    // The handle is white at 3/4 of the way; the filled part is left of it, the track right.
    const int handleX = int(r.x + 0.75f * r.width);
    const int midY = int(r.center().y);
    EXPECT_TRUE(nearWhite(pic.pixel(handleX, midY))) << keep(pic);
    const Picture::Rgba fill = pic.pixel(int(r.x + 0.4f * r.width), midY);
    const Picture::Rgba track = pic.pixel(int(r.x + 0.9f * r.width), midY);
    EXPECT_FALSE(near(fill, kBackground, 0.05f)) << keep(pic);
    EXPECT_FALSE(near(track, kBackground, 0.05f)) << keep(pic);
    EXPECT_FALSE(near(fill, Color(track.r / 255.0f, track.g / 255.0f, track.b / 255.0f), 0.1f))
        << keep(pic);

    slider.setValue(2.5f);
    const Picture moved = paint();
    EXPECT_TRUE(nearWhite(moved.pixel(int(r.x + 0.25f * r.width), midY))) << keep(moved);
    EXPECT_FALSE(nearWhite(moved.pixel(handleX, midY))) << keep(moved);
}

TEST_F(UiPaint, GuiButtonsAreDrawnAtTheirRectsAndShowTheHeldOne) {
    Gui& gui = world_->ui().gui();
    // The pointer is held down over the second button after pressing on it.
    const Vec2 overSecond{50, float(kHeight) - 10 - 40 - 8 - 20};
    gui.beginPass(kHeight, true, true, false, overSecond);
    gui.button("Restart");
    gui.button("Give coins");
    gui.endPass();
    gui.beginPass(kHeight, false, true, false, overSecond);
    gui.button("Restart");
    gui.button("Give coins");
    gui.endPass();
    ASSERT_EQ(gui.buttons().size(), 2u);
    ASSERT_FALSE(gui.buttons()[0].held);
    ASSERT_TRUE(gui.buttons()[1].held);

    const Picture pic = paint();
    // A strip along the left edge inside each button: the frame colour, with no label on it.
    const auto strip = [](const Rect& r) { return Rect{r.x + 2, r.y + 4, 4, r.height - 8}; };
    const Rect first = strip(gui.buttons()[0].rect), second = strip(gui.buttons()[1].rect);
    const Picture::Rgba a = pic.pixel(int(first.x), int(first.center().y));
    const Picture::Rgba b = pic.pixel(int(second.x), int(second.center().y));
    EXPECT_FALSE(near(a, kBackground, 0.05f)) << keep(pic);
    EXPECT_FALSE(near(b, kBackground, 0.05f)) << keep(pic);
    EXPECT_FALSE(a == b) << "the held button looks like the other one; " << keep(pic);
    const Color seenA{a.r / 255.0f, a.g / 255.0f, a.b / 255.0f};
    EXPECT_GT(share(pic, first, seenA), 0.99f) << keep(pic);
    // The labels are white text on them; below the buttons nothing is drawn.
    EXPECT_GT(count(pic, gui.buttons()[0].rect, nearWhite), 50) << keep(pic);
    EXPECT_GT(share(pic, {0, 0, float(kWidth), 200}, kBackground), 0.999f) << keep(pic);
}

TEST_F(UiPaint, MissingFontFileFallsBackWithOneError) {
    painter_->setFontPath("/nonexistent/NoSuchFont.ttf");
    Text& text = titlePanel({400, 120}, 32);
    world_->log().clearRecent();
    const Rect panel = text.rect()->screenRect();
    EXPECT_GT(count(paint(), panel, nearWhite), 100);
    EXPECT_GT(count(paint(), panel, nearWhite), 100);
    EXPECT_FALSE(painter_->fontLoaded());
    int errors = 0;
    for (const LogLine& line : world_->log().recent())
        if (line.level == LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(UiPaint, FileThatIsNotAFontFallsBack) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trunkline-notafont-" + std::to_string(::getpid()) + ".ttf"))
                                 .string();
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The first bytes of a TrueType file, then a table directory pointing past the end.
        const char bytes[] =
            "\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00"
            "cmap\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x10\x00 and no more";
        std::fwrite(bytes, 1, sizeof bytes - 1, f);
        std::fclose(f);
    }
    painter_->setFontPath(path);
    Text& text = titlePanel({400, 120}, 32);
    EXPECT_GT(count(paint(), text.rect()->screenRect(), nearWhite), 100);
    EXPECT_FALSE(painter_->fontLoaded());
    std::filesystem::remove(path);
}

// A turned image turns about its centre: a bar on its side covers what was above and below
// its middle, and no longer its ends.
TEST_F(UiPaint, ATurnedImageIsDrawnTurnedAboutItsCentre) {
    const Color orange{0.95f, 0.55f, 0.15f, 1};
    Object& bar = element(*world_, *canvas_, "Bar", {300, 30});
    bar.add<Image>("", orange);
    const Rect r = bar.get<UiRect>()->screenRect();
    const int cx = int(r.center().x), cy = int(r.center().y);
    const auto isOrange = [&](const Picture& pic, int x, int y) {
        return near(pic.pixel(x, y), orange, 0.05f);
    };
    const Picture flat = paint();
    EXPECT_TRUE(isOrange(flat, cx - 130, cy)) << keep(flat);
    EXPECT_FALSE(isOrange(flat, cx, cy + 100)) << keep(flat);

    bar.setLocalEulerAngles({0, 0, 90});
    const Picture turned = paint();
    EXPECT_TRUE(isOrange(turned, cx, cy + 100)) << keep(turned);
    EXPECT_TRUE(isOrange(turned, cx, cy - 100)) << keep(turned);
    EXPECT_FALSE(isOrange(turned, cx - 130, cy)) << keep(turned);
    EXPECT_TRUE(isOrange(turned, cx, cy)) << keep(turned);
}

TEST_F(UiPaint, FontPixelsLeaveTheCpuOnceUploaded) {
    Text& text = titlePanel({400, 120}, 40);
    text.setText("Trunk Line \u2192 12");
    const int ink = count(paint(), text.rect()->screenRect(), nearWhite);
    EXPECT_GT(ink, 300);
    EXPECT_GE(painter_->fontAtlasCount(), 1);
    EXPECT_EQ(painter_->fontCpuBytes(), 0u);
    EXPECT_GT(painter_->fontTextureBytes(), 0u);
}

TEST_F(UiPaint, ALabelThatGrowsNewGlyphsDrawsAsOneThatHadThemFromTheStart) {
    Text& text = titlePanel({400, 120}, 40);
    text.setText("GO");  // capitals only: the size is baked without lower case
    paint();
    const std::size_t before = painter_->fontTextureBytes();
    text.setText("Go on \u2192");
    const Picture grown = paint();
    EXPECT_NE(painter_->fontTextureBytes(), before);  // baked again, the old texture gone

    painter_ = std::make_unique<ImGuiUiPainter>();
    const Picture fresh = paint();
    ASSERT_EQ(grown.width(), fresh.width());
    int differing = 0;
    for (int y = 0; y < grown.height(); ++y)
        for (int x = 0; x < grown.width(); ++x) {
            const Picture::Rgba a = grown.pixel(x, y), b = fresh.pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6) ++differing;
        }
    EXPECT_EQ(differing, 0) << keep(grown);
    EXPECT_GT(count(fresh, text.rect()->screenRect(), nearWhite), 200);
}

// Text sizes baked on a worker while the scene is drawn look as those baked in the paint: on
// the first frame, when a label needs new glyphs, and when a new size comes in.
TEST_F(UiPaint, SizesBakedBesideTheSceneDrawAsThoseBakedInThePaint) {
    Text& text = titlePanel({400, 120}, 40);
    text.setText("GO");
    const auto bothWays = [&](const char* what) {
        SCOPED_TRACE(what);
        const Picture prepared = paintPrepared();
        auto kept = std::move(painter_);
        painter_ = std::make_unique<ImGuiUiPainter>();
        const Picture direct = paint();
        painter_ = std::move(kept);
        EXPECT_EQ(differingPixels(prepared, direct), 0) << keep(prepared);
        EXPECT_GT(count(prepared, text.rect()->screenRect(), nearWhite), 100);
        EXPECT_EQ(painter_->fontCpuBytes(), 0u);
    };
    bothWays("first frame");
    text.setText("Go on \u2192");
    bothWays("new glyphs");
    text.setFontSize(28);
    bothWays("new size");
    // A frame with nothing new to bake goes the same way.
    bothWays("nothing new");
}

TEST_F(UiPaint, AMissingFontFoundBesideTheSceneIsOneErrorInTheLog) {
    painter_->setFontPath("/nonexistent/NoSuchFont.ttf");
    Text& text = titlePanel({400, 120}, 32);
    world_->log().clearRecent();
    EXPECT_GT(count(paintPrepared(), text.rect()->screenRect(), nearWhite), 100);
    text.setFontSize(20);
    EXPECT_GT(count(paintPrepared(), text.rect()->screenRect(), nearWhite), 50);
    EXPECT_FALSE(painter_->fontLoaded());
    int errors = 0;
    for (const LogLine& line : world_->log().recent())
        if (line.level == LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 1);
}
