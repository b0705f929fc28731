// Particle effects: playing, stopping, advancing (with children), and running by frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_effect.h"

using namespace tl;

namespace {

// Builds settings for effects that the tests start by hand and step with explicit times, so that
// particle counts follow from rate, lifetime and burst size. Calling play starts a cycle and
// releases its burst at once, advance ages, removes and emits particles, and stop ends emission
// while the living ones may run out. These calls can reach effects on child objects too. One test
// lets the world's frames drive the effect instead, and others cover seeding, bad input and
// copying.
ParticleEffect::Settings steady(float rate, float lifetime) {
    ParticleEffect::Settings s;
    s.emissionRate = rate;
    s.lifetime = lifetime;
    s.playOnStart = false;
    return s;
}

}  // namespace

TEST(ParticleEffects, AdvanceWithChildrenReachesTheWholeTree) {
    World w;
    Object& parent = w.create("sparks");
    Object& child = w.create("smoke", &parent);
    Object& grandchild = w.create("embers", &child);
    // A lifetime of 100 seconds outlasts the test, so nothing expires and each count is simply
    // rate times time.
    ParticleEffect& p = parent.add<ParticleEffect>(steady(10, 100));
    ParticleEffect& c = child.add<ParticleEffect>(steady(20, 100));
    ParticleEffect& g = grandchild.add<ParticleEffect>(steady(10, 100));

    p.play();
    EXPECT_TRUE(p.isPlaying() && c.isPlaying() && g.isPlaying());
    p.advance(1.0f);
    EXPECT_EQ(p.particleCount(), 10u);
    EXPECT_EQ(c.particleCount(), 20u);
    EXPECT_EQ(g.particleCount(), 10u);

    // Without children only the parent gains half a second: 10 + 5 = 15, while the child stays at
    // 20.
    p.advance(0.5f, false);
    EXPECT_EQ(p.particleCount(), 15u);
    EXPECT_EQ(c.particleCount(), 20u);

    // Stopping the middle one with its children leaves the top one running.
    c.stop(true, true);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(c.isPlaying() || g.isPlaying());
    EXPECT_EQ(c.particleCount() + g.particleCount(), 0u);
    // The parent's advance still reaches the stopped child, which must not emit.
    p.advance(1.0f);
    EXPECT_EQ(c.particleCount(), 0u);

    // A child on an inactive object is left out.
    grandchild.setActive(false);
    p.stop();
    p.play();
    EXPECT_TRUE(c.isPlaying());
    EXPECT_FALSE(g.isPlaying());
}

TEST(ParticleEffects, StoppedParticlesLiveOutTheirLifetime) {
    World w;
    ParticleEffect& e = w.create("e").add<ParticleEffect>(steady(10, 1));
    e.play(false);
    e.advance(2.0f);
    // Ten per second, each living one second, settle at ten; the margin of one covers a particle
    // on the boundary between birth and expiry.
    EXPECT_NEAR(double(e.particleCount()), 10, 1) << "a second's worth alive at a time";
    e.stop(false);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_GT(e.particleCount(), 0u);
    // Slightly longer than the lifetime, so even a particle born just before the stop expires.
    e.advance(1.01f);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST(ParticleEffects, OneShotCycleEmitsItsBurstThenEnds) {
    World w;
    ParticleEffect::Settings s = steady(10, 0.5f);
    s.burstCount = 30;
    s.looping = false;
    s.duration = 1;
    ParticleEffect& e = w.create("e").add<ParticleEffect>(s);
    e.play();
    // The burst is there straight after play, before any time has passed.
    EXPECT_EQ(e.particleCount(), 30u);
    EXPECT_TRUE(e.isEmitting());
    e.advance(0.75f);
    // At 0.75 s the burst has expired at 0.5 s, and what is left comes from the steady rate, about
    // five particles.
    EXPECT_LT(e.particleCount(), 30u) << "the burst is gone after its lifetime";
    e.advance(0.5f);
    // At 1.25 s the one-second cycle is over, but particles born near its end live until about 1.5
    // s.
    EXPECT_FALSE(e.isEmitting());
    EXPECT_TRUE(e.isPlaying()) << "still playing while particles remain";
    e.advance(0.6f);
    // At 1.85 s the last particle is gone, and the effect ends by itself without a stop.
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isPlaying());
    // Playing again starts a new cycle.
    e.play();
    EXPECT_EQ(e.particleCount(), 30u);
}

TEST(ParticleEffects, LoopingCycleBurstsEveryTime) {
    World w;
    ParticleEffect::Settings s = steady(0, 10);
    s.burstCount = 4;
    s.duration = 0.5f;
    ParticleEffect& e = w.create("e").add<ParticleEffect>(s);
    e.play();
    // A single step crosses two cycle ends, so each one inside it must release its own burst: 3 ·
    // 4 = 12. Looping is not set here and is relied on as the default.
    e.advance(1.2f);
    EXPECT_EQ(e.particleCount(), 12u) << "at 0, 0.5 and 1.0 seconds";
}

TEST(ParticleEffects, PlaysOnItsOwnAndAdvancesWithFrames) {
    World w;
    Object& o = w.create("jet");
    o.setPosition({1, 2, 3});
    o.setEulerAngles({0, 90, 0});  // forward is +x
    ParticleEffect::Settings s;
    s.emissionRate = 60;
    s.lifetime = 5;
    // No spread keeps every particle on the line through the object along +x, so y and z stay at 2
    // and 3.
    s.spread = 0;
    s.startSpeed = 2;
    ParticleEffect& e = o.add<ParticleEffect>(s);
    // Playing starts as soon as the component is added, before any frame; these settings leave
    // playOnStart at its default.
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(w.graphics().particleEffects(), (std::vector<ParticleEffect*>{&e}));
    w.runFrames(30);
    EXPECT_NEAR(double(e.particleCount()), 30, 1);
    for (const auto& p : e.particles()) {
        EXPECT_GE(p.position.x, 1.0f);
        EXPECT_NEAR(p.position.y, 2, 1e-4f);
        EXPECT_NEAR(p.position.z, 3, 1e-4f);
    }
    // The oldest one has flown for about half a second at 2 units per second.
    EXPECT_NEAR(e.particles().front().position.x, 2.0f, 0.1f);

    o.setActive(false);
    // Deactivation drops the particles and takes the effect off the graphics list at once;
    // activation starts it again.
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_TRUE(w.graphics().particleEffects().empty());
    o.setActive(true);
    EXPECT_TRUE(e.isPlaying());
}

TEST(ParticleEffects, GravityAndColourOverLifetime) {
    World w;
    ParticleEffect::Settings s = steady(0, 2);
    s.burstCount = 1;
    s.looping = false;
    s.duration = 5;
    s.startSpeed = 0;
    s.gravity = {0, -10, 0};
    s.startColor = Color(1, 0, 0, 1);
    s.endColor = Color(0, 0, 1, 0);
    ParticleEffect& e = w.create("e").add<ParticleEffect>(s);
    e.play();
    e.advance(1.0f);
    ASSERT_EQ(e.particleCount(), 1u);
    const auto& p = e.particles()[0];
    EXPECT_NEAR(p.velocity.y, -10, 1e-3f);
    // The exact fall is ½·10·1² = 5. The wide margin leaves room for stepwise integration:
    // updating velocity before position with step h gives 5·(1 + h).
    EXPECT_NEAR(p.position.y, -5, 0.2f);
    // One second is half the lifetime, so each channel lies midway between its start and end
    // values.
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
}

TEST(ParticleEffects, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        WorldOptions opt;
        // Each run has its own world, so the seed is the only thing that differs between runs.
        // Positions are compared exactly, without a tolerance.
        opt.seed = seed;
        World w(opt);
        ParticleEffect::Settings s = steady(0, 5);
        s.burstCount = 5;
        ParticleEffect& e = w.create("e").add<ParticleEffect>(s);
        e.play();
        e.advance(0.5f);
        std::vector<Vec3> out;
        for (const auto& p : e.particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleEffects, BadAdvanceAndSettingsAreHarmless) {
    World w;
    ParticleEffect::Settings s = steady(-5, -1);
    s.burstCount = 10;
    ParticleEffect& e = w.create("e").add<ParticleEffect>(s);
    e.play();
    e.advance(1);
    EXPECT_EQ(e.particleCount(), 0u) << "no lifetime, no particles";

    // Settings are replaced while the effect is playing and take hold without another play.
    e.settings() = steady(1000, 10);
    e.settings().maxParticles = 50;
    e.advance(1);
    // A thousand would be emitted in this second, but the limit holds the count at 50.
    EXPECT_EQ(e.particleCount(), 50u);
    w.log().clearRecent();
    e.advance(-1);
    e.advance(std::nanf(""));
    EXPECT_EQ(e.particleCount(), 50u);
    // The negative and the NaN step each log one line and leave the particles as they were.
    EXPECT_EQ(w.log().recent().size(), 2u);
    // A huge step costs bounded work and still ends in a sane state.
    e.advance(1e6f);
    EXPECT_LE(e.particleCount(), 50u);
}

TEST(ParticleEffects, SpawnedCopyStartsFresh) {
    World w;
    ParticleEffect::Settings s = steady(10, 10);
    Object& tmpl = w.makeTemplate("Puff", [&](Object& root) { root.add<ParticleEffect>(s); });
    Object& a = w.spawn(tmpl);
    ParticleEffect& ea = *a.get<ParticleEffect>();
    ea.play();
    ea.advance(1);
    // Copied from the running object, not from the template, so its ten particles and playing
    // state are there to be carried over by mistake.
    Object& b = w.spawn(a);
    ParticleEffect& eb = *b.get<ParticleEffect>();
    EXPECT_EQ(eb.particleCount(), 0u);
    EXPECT_FALSE(eb.isPlaying());
    EXPECT_EQ(eb.settings().emissionRate, 10);
    // The two spawned effects are registered; the template's own is not.
    EXPECT_EQ(w.graphics().particleEffects().size(), 2u);
}
