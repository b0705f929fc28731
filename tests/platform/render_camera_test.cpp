// Cameras: projection to the screen and back, aspect from the screen, frustum tests, and
// which camera is the main one.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// Half the height of the view at a distance, from the full vertical angle. For distance 20 and 60
// degrees: 20 * tan(30°) = about 11.55.
float halfHeightAt(float distance, float fovDegrees) {
    return distance * std::tan(glm::radians(fovDegrees) * 0.5f);
}

}  // namespace

TEST(CameraProjection, PointStraightAheadLandsAtTheScreenCentre) {
    World w;
    Object& o = w.create("camera");
    o.setPosition({3, 1, -10});
    Camera& cam = o.add<Camera>();
    // The z of a screen point is the distance along the view direction in world units: from z =
    // -10 to 0 is 10. x and y are pixels, here half of 1920 and half of 1080.
    EXPECT_TRUE(near(cam.worldToScreen({3, 1, 0}), {960, 540, 10}));
    // The tolerance is wider here because float error grows with the distance.
    EXPECT_TRUE(near(cam.worldToScreen({3, 1, 500}), {960, 540, 510}, 0.1f));
}

TEST(CameraProjection, ScreenXGrowsToTheRightFromTheLeftEdgeAndYUpFromTheBottom) {
    World w;
    Camera& cam = w.create("camera").add<Camera>();
    const float d = 20;
    const float hh = halfHeightAt(d, 60);
    // The field of view is vertical, so the width follows from the aspect: 11.55 * 16 / 9 = about
    // 20.53.
    const float hw = hh * 1920.0f / 1080.0f;
    // The corners of the view at distance d are the corners of the screen.
    EXPECT_TRUE(near(cam.worldToScreen({-hw, -hh, d}), {0, 0, d}));
    EXPECT_TRUE(near(cam.worldToScreen({hw, hh, d}), {1920, 1080, d}));
    EXPECT_TRUE(near(cam.worldToScreen({-hw, hh, d}), {0, 1080, d}));
    const Vec3 left = cam.worldToScreen({-1, 0, d});
    const Vec3 right = cam.worldToScreen({1, 0, d});
    EXPECT_LT(left.x, 960);
    EXPECT_GT(right.x, 960);
    EXPECT_GT(cam.worldToScreen({0, 1, d}).y, 540);
}

TEST(CameraProjection, PointsBehindTheCameraHaveNegativeDepth) {
    World w;
    Object& o = w.create("camera");
    o.setEulerAngles({0, 90, 0});  // looking along +x
    Camera& cam = o.add<Camera>();
    // Turned 90 degrees about y, the camera measures depth along world x, and the sign tells front
    // from back. Callers must look at z before using x and y.
    EXPECT_NEAR(cam.worldToScreen({5, 0, 0}).z, 5, 1e-3f);
    EXPECT_NEAR(cam.worldToScreen({-5, 0, 0}).z, -5, 1e-3f);
    // Level with the camera: depth zero, and no infinities or NaNs.
    const Vec3 side = cam.worldToScreen({0, 0, 3});
    EXPECT_NEAR(side.z, 0, 1e-3f);
    EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
}

TEST(CameraProjection, AspectFollowsTheScreenSize) {
    World w;
    Camera& cam = w.create("camera").add<Camera>();
    EXPECT_NEAR(cam.aspect(), 1920.0f / 1080.0f, 1e-5f);
    const std::uint64_t changes = w.graphics().screen().sizeChangedCount();
    // The camera isn't touched here: its aspect has to follow the screen by itself.
    w.graphics().setScreenSize(800, 800);
    EXPECT_EQ(w.graphics().screen().sizeChangedCount(), changes + 1);
    EXPECT_EQ(w.graphics().screenWidth(), 800);
    EXPECT_NEAR(cam.aspect(), 1.0f, 1e-5f);
    // On a square screen the horizontal edge is as far out as the vertical one.
    const float hh = halfHeightAt(10, 60);
    EXPECT_TRUE(near(cam.worldToScreen({hh, hh, 10}), {800, 800, 10}));
    // In a perspective matrix these two entries are the horizontal and vertical scale, which are
    // equal only when the aspect is 1.
    EXPECT_NEAR(cam.projectionMatrix()[0][0], cam.projectionMatrix()[1][1], 1e-5f);
    // A narrower field of view magnifies.
    cam.setFieldOfView(30);
    // At 30 degrees the half height at distance 10 is about 2.68, while hh is about 5.77, so the
    // point that sat on the right edge now falls well beyond it.
    EXPECT_GT(cam.worldToScreen({hh, hh, 10}).x, 800);
}

TEST(CameraProjection, ScreenToWorldAndRaysInvertTheProjection) {
    World w;
    Object& o = w.create("camera");
    o.setPosition({1, 2, 3});
    o.setEulerAngles({20, 30, 0});
    Camera& cam = o.add<Camera>();
    const Vec3 points[] = {{4, 1, 15}, {-3, 6, 20}, {10, 2, 9}};
    for (const Vec3& p : points) {
        const Vec3 s = cam.worldToScreen(p);
        // Makes sure the chosen point lies in front of the turned camera before the round trip
        // below relies on it.
        ASSERT_GT(s.z, 0);
        EXPECT_TRUE(near(cam.screenToWorld(s), p));
        const Ray ray = cam.screenToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
        // The ray passes through the point.
        const float along = glm::dot(p - ray.origin, ray.direction);
        // The dot product gives the distance along the ray to the spot nearest p, which holds only
        // for a direction of length 1. That spot equals p only if the ray really passes through
        // it.
        EXPECT_TRUE(near(ray.pointAt(along), p));
        // Rays start on the near plane, not at the camera's position.
        EXPECT_NEAR(cam.worldToScreen(ray.origin).z, cam.nearClip(), 1e-3f);
    }
}

TEST(CameraProjection, ViewMatrixLooksDownNegativeZLikeOpenGl) {
    World w;
    Object& o = w.create("camera");
    o.setPosition({0, 0, -5});
    Camera& cam = o.add<Camera>();
    // The camera at z = -5 looks along +z, so a point at z = 5 is 10 ahead and becomes -10 in view
    // space.
    const Vec4 ahead = cam.viewMatrix() * Vec4(0, 0, 5, 1);
    EXPECT_TRUE(near(Vec3(ahead), {0, 0, -10}));
    // World +x must stay on the right. Turning half a circle about y would also make z negative,
    // but would flip x as well; only z may be mirrored.
    const Vec4 right = cam.viewMatrix() * Vec4(1, 0, -5, 1);
    EXPECT_GT(right.x, 0);
}

TEST(CameraFrustum, BoxesInsideStraddlingAndOutside) {
    World w;
    Camera& cam = w.create("camera").add<Camera>();
    cam.setClipPlanes(0.3f, 100);
    struct Case {
        const char* what;
        Vec3 center;
        Vec3 size;
        bool seen;
        bool whole;  // held whole by the frustum
    };
    // At distance 10 the view reaches about 5.77 up and 10.26 sideways. The box at the left edge
    // spans x from -12.2 to -8.2 and so crosses it, while x = 50 and y = 30 are far outside. The
    // far plane is at 100: a box from 98 to 102 straddles it, one from 98.5 to 99.5 is held whole.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {1, 1, 1}, true, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false, false},
        {"around the camera", {0, 0, 0}, {2, 2, 2}, true, false},
        {"beyond the far plane", {0, 0, 150}, {1, 1, 1}, false, false},
        {"straddling the far plane", {0, 0, 100}, {1, 1, 4}, true, false},
        {"just before the far plane", {0, 0, 99}, {1, 1, 1}, true, true},
        {"far to the right", {50, 0, 10}, {1, 1, 1}, false, false},
        {"half in at the left edge", {-10.2f, 0, 10}, {4, 1, 1}, true, false},
        {"above", {0, 30, 10}, {1, 1, 1}, false, false},
    };
    const Frustum frustum = cam.frustum();
    for (const Case& c : cases) {
        const Bounds box = Bounds::fromCenterSize(c.center, c.size);
        EXPECT_EQ(cam.intersectsFrustum(box), c.seen) << c.what;
        EXPECT_EQ(frustum.holds(box), c.whole) << c.what;
    }
    // A default-constructed box counts as neither seen nor held.
    EXPECT_FALSE(cam.intersectsFrustum(Bounds()));
    EXPECT_FALSE(frustum.holds(Bounds()));
}

TEST(CameraSettings, OutOfRangeValuesAreRefusedWithAWarning) {
    World w;
    Camera& cam = w.create("camera").add<Camera>();
    w.log().clearRecent();
    cam.setFieldOfView(0);
    cam.setFieldOfView(180);
    // NaN fails every comparison, so a check that only looks for values too small or too large
    // would let it through.
    cam.setFieldOfView(std::nanf(""));
    cam.setClipPlanes(0, 10);
    // Equal planes leave no depth range, and the projection divides by far minus near.
    cam.setClipPlanes(5, 5);
    // All five calls are refused, so the defaults of 60, 0.3 and 1000 still stand.
    EXPECT_EQ(cam.fieldOfView(), 60);
    EXPECT_FLOAT_EQ(cam.nearClip(), 0.3f);
    EXPECT_EQ(cam.farClip(), 1000);
    EXPECT_EQ(w.log().recent().size(), 5u);
    for (const LogLine& line : w.log().recent()) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST(CameraRegistry, MainCameraIsTheFirstEnabledOneTaggedOrFlagged) {
    World w;
    EXPECT_EQ(w.graphics().mainCamera(), nullptr);
    Camera& plain = w.create("plain").add<Camera>();
    // Being the only camera isn't enough: without the tag or the flag there is no main one.
    EXPECT_EQ(w.graphics().mainCamera(), nullptr);
    Object& tagged = w.create("tagged");
    tagged.setTag("MainCamera");
    Camera& byTag = tagged.add<Camera>();
    Camera& byFlag = w.create("flagged").add<Camera>();
    byFlag.setMain(true);
    // Tag and flag rank the same; the tagged camera wins because it was added first.
    EXPECT_EQ(w.graphics().mainCamera(), &byTag);
    byTag.setEnabled(false);
    EXPECT_EQ(w.graphics().mainCamera(), &byFlag);
    // Deactivating the object takes its camera out just as disabling the component does.
    w.findByName("flagged")->setActive(false);
    EXPECT_EQ(w.graphics().mainCamera(), nullptr);
    // The list holds live cameras only: the disabled one and the one on the inactive object still
    // exist but are left out.
    EXPECT_EQ(w.graphics().cameras(), (std::vector<Camera*>{&plain}));
    w.destroyNow(plain.object());
    EXPECT_TRUE(w.graphics().cameras().empty());
}

TEST(CameraRegistry, DrawOrderFollowsDepth) {
    World w;
    Camera& a = w.create("a").add<Camera>();
    Camera& b = w.create("b").add<Camera>();
    Camera& c = w.create("c").add<Camera>();
    a.setDepth(2);
    b.setDepth(-1);
    c.setDepth(2);
    // Lowest depth first. a and c tie at 2 and keep the order in which they were added.
    EXPECT_EQ(w.graphics().camerasInDrawOrder(), (std::vector<Camera*>{&b, &a, &c}));
}
