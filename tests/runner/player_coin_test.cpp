// Gold pickups: bobbing in world height over their resting place, spinning two degrees a
// frame, and flying up to be parked under the coin wallet.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "runner/coin_controller.h"
#include "services/coin_manager.h"
#include "tests/support/vec_near.h"

using tl::Vec3;
using tl::test::near;

namespace {

// Frames of 1/32 s add up exactly: 16 of them are the half second of a bob.
constexpr float kFrame = 1.0f / 32;

class CoinTest : public ::testing::Test {
  protected:
    CoinTest() {
        wallet = &w.create("Wallet").add<Quarnel::CoinManager>();
        holder = &w.create("Trunk Line");
        gold = &w.create("Gold", holder);
        gold->setPosition({2, 1, 0});
        gold->add<tl::SphereCollider>(0.3f).isTrigger = true;
        coin = &gold->add<CoinController>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }

    tl::World w{tl::WorldOptions::quiet()};
    Quarnel::CoinManager* wallet = nullptr;
    tl::Object* holder = nullptr;
    tl::Object* gold = nullptr;
    CoinController* coin = nullptr;
};

TEST_F(CoinTest, BobsHalfAUnitUpAndBackEverySecond) {
    coin->rotate = false;
    struct Mark {
        int frame;
        float y;
    };
    int done = 0;
    for (const Mark& m :
         {Mark{8, 1.25f}, Mark{16, 1.5f}, Mark{24, 1.25f}, Mark{32, 1.0f}, Mark{40, 1.25f}}) {
        frames(m.frame - done);
        done = m.frame;
        EXPECT_NEAR(gold->position().y, m.y, 1e-5f) << "frame " << m.frame;
        EXPECT_FLOAT_EQ(gold->position().x, 2);
        EXPECT_FLOAT_EQ(gold->position().z, 0);
    }
}

// The bob is a world height over the coin's resting place, and the resting place turns with
// the line: a coin bobbing on top while the line turns goes on bobbing on its new side.
TEST_F(CoinTest, BobbingFollowsTheRestingPlaceWhenTheLineTurns) {
    coin->rotate = false;
    frames(8);
    holder->setEulerAngles({90, 0, 0});  // the trunk line turns under the pickup
    frames(1);
    // (2, 1, 0) turned a quarter about x is (2, 0, 1); the bob is 9/16 of the way up.
    EXPECT_TRUE(near(gold->position(), {2, 0.5f * 9 / 16, 1}, 1e-5f))
        << gold->position().x << " " << gold->position().y << " " << gold->position().z;
}

// Turns at any point of the bob never carry the coin away from the trunk.
TEST_F(CoinTest, ManyTurnsNeverDriftTheCoinAwayFromItsSide) {
    coin->rotate = false;
    float angle = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        if (frame % 7 == 0) holder->setEulerAngles({angle += 90, 0, 0});
        frames(1);
        const Vec3 rest = holder->transformPoint({2, 1, 0});
        const Vec3 off = gold->position() - rest;
        ASSERT_NEAR(off.x, 0, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(off.z, 0, 1e-4f) << "frame " << frame;
        ASSERT_GE(off.y, -1e-4f) << "frame " << frame;
        ASSERT_LE(off.y, 0.5f + 1e-4f) << "frame " << frame;
    }
}

TEST_F(CoinTest, WithoutBounceItOnlySpinsTwoDegreesPerFrame) {
    coin->bounce = false;
    frames(10);
    EXPECT_TRUE(near(gold->position(), {2, 1, 0}, 1e-6f));
    const tl::Quat expected = tl::quatAngleAxis(20, {0, 0, 1});
    EXPECT_NEAR(std::abs(glm::dot(gold->localRotation(), expected)), 1.0f, 1e-6f);
    // Per frame, not per second: longer frames spin no faster.
    w.frame(0.25f);
    const tl::Quat after = tl::quatAngleAxis(22, {0, 0, 1});
    EXPECT_NEAR(std::abs(glm::dot(gold->localRotation(), after)), 1.0f, 1e-6f);
}

TEST_F(CoinTest, GoUpFliesTenUnitsInHalfASecondAndParksUnderTheWallet) {
    frames(8);  // bobbing, at 1.25
    gold->get<tl::SphereCollider>()->setEnabled(false);
    const float base = gold->position().y;
    coin->GoUp();
    float highest = base;
    int framesFlying = 0;
    while (gold->activeSelf() && framesFlying < 40) {
        frames(1);
        ++framesFlying;
        if (gold->activeSelf()) highest = std::max(highest, gold->position().y);
    }
    EXPECT_NEAR(highest, base + 10, 1e-4f);
    EXPECT_LE(framesFlying, 17);
    EXPECT_FALSE(gold->activeSelf());
    EXPECT_TRUE(gold->get<tl::SphereCollider>()->enabled());
    EXPECT_TRUE(near(gold->position(), {0, 0, 0}, 1e-6f));
    EXPECT_EQ(gold->parent(), &wallet->object());
}

TEST(CoinWithoutWallet, ParksAtTheOriginWhereItIs) {
    tl::World w(tl::WorldOptions::quiet());
    tl::Object& gold = w.create("Gold");
    gold.setPosition({1, 2, 3});
    CoinController& coin = gold.add<CoinController>();
    w.frame();
    coin.GoUp();
    w.runSeconds(1);
    EXPECT_FALSE(gold.activeSelf());
    EXPECT_EQ(gold.parent(), nullptr);
    EXPECT_TRUE(near(gold.position(), {0, 0, 0}, 1e-6f));
}

// ============================================================== in and out of sight

// A drawn coin on a line that can be carried into and out of the camera's view (the camera
// looks along +z from the origin). The coin rests one unit above the line's axis.
class CoinInSightTest : public ::testing::Test {
  protected:
    CoinInSightTest() {
        w.create("Main Camera").add<tl::Camera>().setMain(true);
        wallet = &w.create("Wallet").add<Quarnel::CoinManager>();
        holder = &w.create("Trunk Line");
        gold = &w.create("Gold", holder);
        gold->setLocalPosition(kRest);
        gold->add<tl::Renderer>(tl::Mesh::box(), std::make_shared<tl::Material>("gold"));
        coin = &gold->add<CoinController>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }
    void carryInView() { holder->setPosition(kInView); }
    void carryOutOfView() { holder->setPosition(kOutOfView); }
    bool seen() const { return gold->get<tl::Renderer>()->isVisible(); }
    // The bob as a world height over the resting place, wherever the line has turned it.
    float bob() const { return gold->position().y - holder->transformPoint(kRest).y; }
    // The coin has spun this many degrees about its own z axis so far.
    bool spun(float degrees) const {
        const tl::Quat expected = tl::quatAngleAxis(degrees, {0, 0, 1});
        return std::abs(glm::dot(gold->localRotation(), expected)) > 1 - 1e-6f;
    }

    static constexpr Vec3 kRest{0, 1, 0};
    static constexpr Vec3 kInView{0, 0, 8};
    static constexpr Vec3 kOutOfView{0, 0, -30};
    tl::World w{tl::WorldOptions::quiet()};
    Quarnel::CoinManager* wallet = nullptr;
    tl::Object* holder = nullptr;
    tl::Object* gold = nullptr;
    CoinController* coin = nullptr;
};

TEST_F(CoinInSightTest, OutOfSightTheBobAndSpinStandStillAndGoOnFromWhereTheyStood) {
    carryInView();
    frames(8);
    ASSERT_TRUE(seen());
    EXPECT_NEAR(bob(), 0.5f * 8 / 16, 1e-5f);
    EXPECT_TRUE(spun(16));

    carryOutOfView();
    frames(1);  // this frame's step still runs; the pass after it finds the coin unseen
    ASSERT_FALSE(seen());
    EXPECT_FALSE(coin->animating()) << "an unseen coin's routines are stopped";
    const Vec3 local = gold->localPosition();
    const tl::Quat turned = gold->localRotation();
    frames(40);
    EXPECT_FALSE(coin->animating());
    EXPECT_TRUE(near(gold->localPosition(), local, 1e-6f)) << "no bob while unseen";
    EXPECT_NEAR(std::abs(glm::dot(gold->localRotation(), turned)), 1.0f, 1e-6f)
        << "no spin while unseen";

    carryInView();
    frames(1);
    ASSERT_TRUE(seen());
    EXPECT_TRUE(coin->animating());
    // One frame on from the tenth step: nine before the pause, one now.
    EXPECT_NEAR(bob(), 0.5f * 10 / 16, 1e-5f);
    EXPECT_TRUE(spun(20));
    // And the cycle goes on: up to the top at step 16, back down to rest at step 32.
    frames(6);
    EXPECT_NEAR(bob(), 0.5f, 1e-5f);
    frames(16);
    EXPECT_NEAR(bob(), 0.0f, 1e-5f);
}

// The line turns while the coin is out of sight: seen again, it bobs over its new side at the
// height it had, not on a slant from where it stood.
TEST_F(CoinInSightTest, TurnedWhileUnseenItComesBackOverItsRestingPlace) {
    carryInView();
    frames(8);
    carryOutOfView();
    frames(1);
    ASSERT_FALSE(coin->animating());
    holder->setEulerAngles({90, 0, 0});
    frames(5);
    carryInView();
    frames(1);
    ASSERT_TRUE(seen());
    const Vec3 rest = holder->transformPoint(kRest);  // (0, 0, 1) from the line's axis
    EXPECT_TRUE(near(gold->position(), rest + Vec3(0, 0.5f * 10 / 16, 0), 1e-5f))
        << gold->position().x << " " << gold->position().y << " " << gold->position().z;
}

// A coin placed far ahead waits for its first sight, then starts at the bottom of its bob.
TEST_F(CoinInSightTest, ACoinNeverSeenNeverMovesUntilItComesIntoView) {
    carryOutOfView();
    frames(30);
    EXPECT_FALSE(coin->animating());
    EXPECT_TRUE(near(gold->localPosition(), kRest, 1e-6f));
    carryInView();
    frames(1);
    EXPECT_TRUE(coin->animating());
    EXPECT_NEAR(bob(), 0.5f / 16, 1e-5f);
    EXPECT_TRUE(spun(2));
}

// Collected, a coin flies its whole way and spins as it goes, in sight or not; its bob, once
// stopped, stays stopped when it is seen again.
TEST_F(CoinInSightTest, ACollectedCoinFliesAndSpinsWhateverTheCamerasSee) {
    for (bool collectedUnseen : {false, true}) {
        SCOPED_TRACE(collectedUnseen ? "collected out of sight" : "collected in sight");
        tl::Object& line = w.create("Line");
        line.setPosition(collectedUnseen ? kOutOfView : kInView);
        tl::Object& g = w.create("Gold", &line);
        g.setLocalPosition(kRest);
        g.add<tl::Renderer>(tl::Mesh::box(), std::make_shared<tl::Material>("gold"));
        CoinController& c = g.add<CoinController>();
        if (collectedUnseen) {
            line.setPosition(kInView);
            frames(8);
            line.setPosition(kOutOfView);
        }
        frames(8);
        ASSERT_EQ(g.get<tl::Renderer>()->isVisible(), !collectedUnseen);

        const float base = g.position().y;
        c.GoUp();
        float highest = base;
        int framesFlying = 0;
        int spinningFrames = 0;
        bool leftTheView = false;
        while (g.activeSelf() && framesFlying < 40) {
            const tl::Quat before = g.localRotation();
            frames(1);
            ++framesFlying;
            if (!g.activeSelf()) break;
            highest = std::max(highest, g.position().y);
            leftTheView = leftTheView || !g.get<tl::Renderer>()->isVisible();
            if (std::abs(glm::dot(g.localRotation(), before)) < 1 - 1e-7f) ++spinningFrames;
        }
        EXPECT_TRUE(leftTheView) << "the flight goes out of the picture";
        EXPECT_NEAR(highest, base + 10, 1e-4f);
        EXPECT_LE(framesFlying, 17);
        EXPECT_EQ(spinningFrames, framesFlying - 1) << "every frame of the flight spins";
        EXPECT_FALSE(g.activeSelf());
        EXPECT_EQ(g.parent(), &wallet->object());
        EXPECT_FALSE(c.animating());
    }
}

}  // namespace
