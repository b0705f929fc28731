// Pictures in UI images without a window: the picture's content stamp that tells a GPU copy
// it is out of date, and an image sized to its picture's pixels.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/picture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

using namespace tl;

TEST(PictureStamp, EveryChangeGivesANewStampThatNoOtherPictureHas) {
    World w(WorldOptions::quiet());  // the refused write below logs a warning
    Picture a(4, 2), b(4, 2);
    std::set<std::uint64_t> seen{a.stamp(), b.stamp()};
    EXPECT_EQ(seen.size(), 2u) << "two pictures share a stamp";

    const auto changes = [&](const char* what, auto&& change) {
        const std::uint64_t before = a.stamp();
        change();
        EXPECT_NE(a.stamp(), before) << what;
        EXPECT_TRUE(seen.insert(a.stamp()).second) << what << ": a stamp came back";
    };
    changes("setPixel", [&] { a.setPixel(1, 1, {9, 9, 9, 255}); });
    changes("fill", [&] { a.fill(Color::white()); });
    changes("writable pixels", [&] { a.pixels()[0].r = 7; });

    // Reading changes nothing, and neither does a refused write outside the picture.
    const std::uint64_t kept = a.stamp();
    (void)std::as_const(a).pixels();
    (void)a.pixel(0, 0);
    a.setPixel(10, 10, {});
    EXPECT_EQ(a.stamp(), kept);
}

TEST(PictureStamp, ACopyKeepsTheStampAndAMovedFromPictureGetsItsOwn) {
    Picture a(3, 3, {1, 2, 3, 255});
    const Picture copy = a;
    EXPECT_EQ(copy.stamp(), a.stamp());
    EXPECT_EQ(copy.pixels(), a.pixels());

    const std::uint64_t stamp = a.stamp();
    Picture moved = std::move(a);
    EXPECT_EQ(moved.stamp(), stamp);
    EXPECT_EQ(moved.width(), 3);
    // The emptied picture must not pass for the contents it gave away.
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.width(), 0);
    EXPECT_NE(a.stamp(), stamp);

    Picture target(1, 1);
    const std::uint64_t movedStamp = moved.stamp();
    target = std::move(moved);
    EXPECT_EQ(target.stamp(), movedStamp);
    EXPECT_EQ(target.height(), 3);
    EXPECT_NE(moved.stamp(), movedStamp);  // NOLINT(bugprone-use-after-move)
}

namespace {

class ImagePicture : public ::testing::Test {
  protected:
    ImagePicture() : world_(WorldOptions::quiet()) {
        Object& canvas = world_.create("Canvas");
        canvas.add<Canvas>();
        canvas.add<CanvasScaler>(Vec2(1920, 1080), 0.5f);
        Object& o = world_.create("Picture", &canvas);
        rect_ = &o.add<UiRect>();
        image_ = &o.add<Image>();
    }
    World world_;
    UiRect* rect_ = nullptr;
    Image* image_ = nullptr;
};

}  // namespace

TEST_F(ImagePicture, NativeSizeIsThePicturesPixelsWhateverTheAnchors) {
    auto picture = std::make_shared<Picture>(640, 360);
    image_->setPicture(picture);
    EXPECT_TRUE(image_->hasPicture());
    EXPECT_EQ(image_->picture(), picture);
    // Stretched over the whole canvas first: a size then would follow the canvas.
    rect_->setAnchors({0.25f, 0.1f}, {1, 1});
    rect_->setSizeDelta({-40, 12});
    image_->setNativeSize();
    EXPECT_EQ(rect_->anchorMin(), Vec2(0.25f, 0.1f));
    EXPECT_EQ(rect_->anchorMax(), rect_->anchorMin());
    EXPECT_EQ(rect_->size(), Vec2(640, 360));
    // The same on another screen size: canvas units, one per picture pixel.
    world_.graphics().setScreenSize(1280, 720);
    EXPECT_EQ(rect_->size(), Vec2(640, 360));
}

TEST_F(ImagePicture, WithoutAPictureNativeSizeWarnsAndKeepsTheRect) {
    rect_->setSizeDelta({120, 80});
    for (std::shared_ptr<const Picture> picture :
         {std::shared_ptr<const Picture>(), std::make_shared<const Picture>()}) {
        image_->setPicture(picture);
        EXPECT_FALSE(image_->hasPicture());
        world_.log().clearRecent();
        image_->setNativeSize();
        EXPECT_EQ(rect_->size(), Vec2(120, 80));
        ASSERT_FALSE(world_.log().recent().empty());
        EXPECT_EQ(world_.log().recent().back().level, LogLevel::Warning);
    }
}

TEST_F(ImagePicture, ASpawnedCopyShowsTheSamePicture) {
    auto picture = std::make_shared<Picture>(8, 8);
    image_->setPicture(picture);
    Object& copy = world_.spawn(image_->object());
    ASSERT_NE(copy.get<Image>(), nullptr);
    EXPECT_EQ(copy.get<Image>()->picture(), picture);
}
