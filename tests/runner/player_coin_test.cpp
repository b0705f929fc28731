// Gold pickups: bobbing in world height over their resting place, spinning two degrees a
// frame, and flying up to be parked under the coin wallet.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/sphere_collider.h"
#include "runner/coin_controller.h"
#include "services/coin_manager.h"
#include "tests/support/vec_near.h"

using tl::Vec3;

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
    EXPECT_TRUE(tl::test::near(gold->position(), {2, 0.5f * 9 / 16, 1}, 1e-5f))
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
    EXPECT_TRUE(tl::test::near(gold->position(), {2, 1, 0}, 1e-6f));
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
    EXPECT_TRUE(tl::test::near(gold->position(), {0, 0, 0}, 1e-6f));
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
    EXPECT_TRUE(tl::test::near(gold.position(), {0, 0, 0}, 1e-6f));
}

}  // namespace
