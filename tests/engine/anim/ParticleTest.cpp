// Particles: the limit, lifetimes, the emission rate and the colour over a lifetime.

#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.hpp"

namespace {

using namespace engine::anim;
using engine::render::Vec2;

// Minimum equals maximum and spread is 0, so random draws change nothing: each particle lives 1 s
// and moves along +x at 100 units a second.
ParticleSettings settings() {
    ParticleSettings s;
    s.rate = 30;
    s.max_count = 20;
    s.lifetime_min = s.lifetime_max = 1.0f;
    s.speed_min = s.speed_max = 100;
    s.direction = 0;
    s.spread = 0;
    return s;
}

TEST(Particles, EmissionRateIsKeptAcrossShortStepsAndTheLimitHolds) {
    ParticleSettings s = settings();
    s.max_count = 1000;
    ParticleSystem ps(s);
    ps.set_emitting(true);
    // Each step owes half a particle, so the fraction must carry over between steps; rounding per
    // step would give 0 or 30 instead of 15. None dies yet, as lifetimes are 1 s.
    for (int i = 0; i < 30; ++i) ps.step(1.0f / 60, {});
    EXPECT_EQ(ps.count(), 15u) << "half a second at 30 a second";

    // The limit is lowered on a running system holding 15. At 30 a second and 1 s lifetimes it
    // would settle near 30, so the cap of 20 really binds.
    ps.settings().max_count = 20;
    for (int i = 0; i < 120; ++i) {
        ps.step(1.0f / 60, {});
        ASSERT_LE(ps.count(), 20u);
    }
    EXPECT_EQ(ps.burst(5, {}), 0) << "a full system makes no more";
}

TEST(Particles, ParticlesDieAtTheEndOfTheirLifetimeAndMoveWithGravity) {
    ParticleSettings s = settings();
    s.gravity = {0, 200};
    ParticleSystem ps(s);
    EXPECT_EQ(ps.burst(3, {10, 10}), 3);
    ps.step(0.5f, {});
    ASSERT_EQ(ps.count(), 3u);
    const auto& p = ps.particles()[0];
    EXPECT_NEAR(p.position.x, 10 + 50, 1e-3);
    // Velocity becomes 200 * 0.5 = 100, then y is 10 + 100 * 0.5 = 60. Moving before accelerating
    // would leave y at 10.
    EXPECT_NEAR(p.position.y, 10 + 200 * 0.5f * 0.5f, 1e-3) << "velocity first, then position";
    // Age is now 0.99 s, just short of the lifetime; the next step takes it to 1.01 s.
    ps.step(0.49f, {});
    EXPECT_EQ(ps.count(), 3u);
    ps.step(0.02f, {});
    EXPECT_EQ(ps.count(), 0u);
}

TEST(Particles, ColourAndSizeGoFromStartToEnd) {
    ParticleSettings s = settings();
    s.color_start = {200, 100, 0, 255};
    s.color_end = {0, 100, 200, 0};
    s.size_start = 10, s.size_end = 0;
    ParticleSystem ps(s);
    EXPECT_EQ(ps.color_at(0), (engine::render::Color{200, 100, 0, 255}));
    // Alpha is halfway between 255 and 0, 127.5, and must round up to 128 rather than be cut to
    // 127.
    EXPECT_EQ(ps.color_at(0.5f), (engine::render::Color{100, 100, 100, 128}));
    EXPECT_EQ(ps.color_at(1), (engine::render::Color{0, 100, 200, 0}));
    EXPECT_FLOAT_EQ(ps.size_at(0.25f), 7.5f);
}

TEST(Particles, TheSameSeedRepeatsTheSameEffect) {
    ParticleSettings s = settings();
    s.spread = 360;
    s.speed_min = 10;
    ParticleSystem a(s, 42), b(s, 42);
    a.burst(10, {});
    b.burst(10, {});
    // All particles start at one point, so positions only reveal the random directions and speeds
    // after a step.
    a.step(0.3f, {});
    b.step(0.3f, {});
    for (std::size_t i = 0; i < a.count(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

}  // namespace
