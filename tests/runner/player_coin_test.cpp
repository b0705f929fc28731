// Gold pickups: bobbing in world height, spinning two degrees a frame, and flying up to be
// parked under the coin wallet.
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

TEST_F(CoinTest, BobbingKeepsToWorldHeightWhileTheLineTurns) {
    coin->rotate = false;
    frames(8);
    holder->setEulerAngles({90, 0, 0});  // the trunk line turns under the pickup
    const Vec3 turned = gold->position();
    frames(1);
    EXPECT_NEAR(gold->position().y, 1 + 0.5f * 9 / 16, 1e-5f);
    EXPECT_NEAR(gold->position().x, turned.x, 1e-5f);
    EXPECT_NEAR(gold->position().z, turned.z, 1e-5f);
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
