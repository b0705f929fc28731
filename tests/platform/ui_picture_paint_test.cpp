// Pictures in UI images for real: painted by the ImGui painter into an offscreen framebuffer
// of a hidden GL 3.3 window, read back and looked at; the texture cache behind it.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/picture.h"
#include "platform/render/png_writer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/imgui_ui_painter.h"
#include "platform/ui/picture_textures.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/support/gl_paint_target.h"

using namespace tl;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Picture::Rgba kBackground{51, 89, 153, 255};
constexpr Picture::Rgba kRed{230, 25, 25, 255}, kGreen{25, 200, 50, 255};
constexpr Picture::Rgba kBlue{30, 40, 220, 255}, kWhite{250, 250, 250, 255};

bool near(Picture::Rgba a, Picture::Rgba b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Bottom left red, bottom right green, top left blue, top right white: a flip or a mirror
// swaps two of them.
std::shared_ptr<Picture> quarters(int width, int height) {
    auto p = std::make_shared<Picture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, top = y >= height / 2;
            p->setPixel(x, y, top ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
        }
    return p;
}

class UiPicturePaint : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = target_.open("ui picture", kWidth, kHeight);
        ASSERT_TRUE(why.empty()) << why;
        WorldOptions options = WorldOptions::quiet();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        world_ = std::make_unique<World>(options);
        Object& canvas = world_->create("Canvas");
        canvas.add<Canvas>();
        canvas.add<CanvasScaler>(Vec2(kWidth, kHeight), 0.0f);
        Object& o = world_->create("Preview", &canvas);
        rect_ = &o.add<UiRect>();
        rect_->setSizeDelta({320, 160});  // (160, 100) to (480, 260) on the screen
        image_ = &o.add<Image>();
        painter_ = std::make_unique<ImGuiUiPainter>();
    }
    void TearDown() override {
        painter_.reset();  // its textures go with the context
        world_.reset();
    }

    Picture paint() {
        const Color background{kBackground.r / 255.0f, kBackground.g / 255.0f,
                               kBackground.b / 255.0f};
        Picture pic =
            target_.paint(background, [&] { painter_->paint(world_->ui(), kWidth, kHeight); });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return pic;
    }
    static std::string keep(const Picture& pic) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("trunkline-ui-picture-" + std::to_string(::getpid()) + ".png"))
                                     .string();
        return writePng(path, pic) ? path : "(not saved)";
    }
    // The middle of each quarter of the image on the screen (y up), clockwise from the
    // bottom left: red, blue, white, green.
    static void expectQuarters(const Picture& pic, Rect at, Picture::Rgba bottomLeft,
                               Picture::Rgba topLeft, Picture::Rgba topRight,
                               Picture::Rgba bottomRight) {
        const auto sample = [&](float fx, float fy) {
            return pic.pixel(int(at.x + at.width * fx), int(at.y + at.height * fy));
        };
        EXPECT_TRUE(near(sample(0.25f, 0.25f), bottomLeft)) << keep(pic);
        EXPECT_TRUE(near(sample(0.25f, 0.75f), topLeft)) << keep(pic);
        EXPECT_TRUE(near(sample(0.75f, 0.75f), topRight)) << keep(pic);
        EXPECT_TRUE(near(sample(0.75f, 0.25f), bottomRight)) << keep(pic);
    }

    testsupport::GlPaintTarget target_;
    std::unique_ptr<World> world_;
    UiRect* rect_ = nullptr;
    Image* image_ = nullptr;
    std::unique_ptr<ImGuiUiPainter> painter_;
};

}  // namespace

TEST_F(UiPicturePaint, PictureFillsTheImageTheRightWayUpTintedByItsColour) {
    image_->setPicture(quarters(64, 32));
    const Rect at = rect_->screenRect();
    ASSERT_EQ(at, (Rect{160, 100, 320, 160}));
    Picture pic = paint();
    expectQuarters(pic, at, kRed, kBlue, kWhite, kGreen);
    // Right up to its edges and not beyond.
    EXPECT_TRUE(near(pic.pixel(161, 101), kRed)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(478, 258), kWhite)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(158, 101), kBackground)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(478, 261), kBackground)) << keep(pic);

    image_->setColor({0.5f, 0.5f, 0.5f, 1});
    pic = paint();
    const auto half = [](Picture::Rgba c) {
        return Picture::Rgba{std::uint8_t(c.r / 2), std::uint8_t(c.g / 2), std::uint8_t(c.b / 2),
                             255};
    };
    expectQuarters(pic, at, half(kRed), half(kBlue), half(kWhite), half(kGreen));

    // Without the picture it is a plain rectangle of its colour again.
    image_->setColor(Color::white());
    image_->setPicture(nullptr);
    pic = paint();
    expectQuarters(pic, at, kWhite, kWhite, kWhite, kWhite);
}

TEST_F(UiPicturePaint, KeptAspectLetterboxesThePictureInTheMiddle) {
    image_->setPicture(quarters(32, 32));
    image_->setPreserveAspect(true);
    const Picture pic = paint();
    // A square of 160 in the middle of the 320x160 box.
    expectQuarters(pic, {240, 100, 160, 160}, kRed, kBlue, kWhite, kGreen);
    EXPECT_TRUE(near(pic.pixel(200, 180), kBackground)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(440, 180), kBackground)) << keep(pic);
}

TEST_F(UiPicturePaint, FilledImageShowsItsPartOfThePictureInPlace) {
    image_->setPicture(quarters(64, 32));
    image_->setType(Image::Type::Filled);
    image_->setFillMethod(Image::FillMethod::Horizontal);
    image_->setFillAmount(0.5f);
    Picture pic = paint();
    // The left half shows the picture's left half, where it always is; the rest is empty.
    EXPECT_TRUE(near(pic.pixel(200, 140), kRed)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(200, 220), kBlue)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(400, 140), kBackground)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(400, 220), kBackground)) << keep(pic);

    // Radial from the top, clockwise, a quarter: the upper right quarter only.
    image_->setFillMethod(Image::FillMethod::Radial360);
    image_->setFillOrigin(2);
    image_->setFillAmount(0.25f);
    pic = paint();
    EXPECT_TRUE(near(pic.pixel(420, 240), kWhite)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(220, 240), kBackground)) << keep(pic);
    EXPECT_TRUE(near(pic.pixel(420, 120), kBackground)) << keep(pic);
}

TEST_F(UiPicturePaint, APictureGoesUpOnceAndAgainOnlyWhenItChanges) {
    auto picture = quarters(64, 32);
    image_->setPicture(picture);
    // A second image on the same picture shares its texture.
    Object& other = world_->create("Other", image_->object().parent());
    other.add<UiRect>().setAnchoredPosition({0, -140});
    other.add<Image>().setPicture(picture);
    for (int i = 0; i < 3; ++i) paint();
    EXPECT_EQ(painter_->pictureUploads(), 1u);
    EXPECT_EQ(painter_->pictureTextureCount(), 1);

    // Changed in place (a new capture into the same picture): drawn anew.
    picture->fill(kGreen);
    Picture pic = paint();
    EXPECT_EQ(painter_->pictureUploads(), 2u);
    expectQuarters(pic, rect_->screenRect(), kGreen, kGreen, kGreen, kGreen);
    paint();
    EXPECT_EQ(painter_->pictureUploads(), 2u);

    // A picture of another size replaces it.
    auto bigger = quarters(200, 100);
    image_->setPicture(bigger);
    other.get<Image>()->setPicture(bigger);
    pic = paint();
    EXPECT_EQ(painter_->pictureUploads(), 3u);
    expectQuarters(pic, rect_->screenRect(), kRed, kBlue, kWhite, kGreen);

    // Once nobody holds a picture any more its texture goes.
    EXPECT_EQ(painter_->pictureTextureCount(), 2);  // the first one is still alive here
    picture.reset();
    paint();
    EXPECT_EQ(painter_->pictureTextureCount(), 1);
    image_->setPicture(nullptr);
    other.get<Image>()->setPicture(nullptr);
    bigger.reset();
    paint();
    EXPECT_EQ(painter_->pictureTextureCount(), 0);
}

TEST_F(UiPicturePaint, TexturesNotDrawnForAWhileAreDropped) {
    PictureTextures textures;
    auto picture = quarters(8, 8);
    const unsigned int name = textures.textureFor(picture);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(textures.textureFor(picture), name);
    EXPECT_EQ(textures.uploads(), 1u);
    EXPECT_EQ(textures.textureFor(std::make_shared<Picture>()), 0u) << "an empty picture";
    EXPECT_EQ(textures.textureFor(nullptr), 0u);
    for (std::uint64_t i = 0; i < PictureTextures::kIdleFrames; ++i) textures.endFrame();
    EXPECT_EQ(textures.textureCount(), 1);
    textures.endFrame();
    EXPECT_EQ(textures.textureCount(), 0);
    // Drawn again later: up once more.
    EXPECT_NE(textures.textureFor(picture), 0u);
    EXPECT_EQ(textures.uploads(), 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
