/*
 * Simulates and draws a pool of short-lived particles. step() ages and moves the living, removes
 * the dead and only then emits, so freed places can be refilled in the same step and newborns
 * first move in the next one. Emission and manual bursts share burst(), which enforces max_count.
 * Size and colour are not stored in a particle: draw() derives them from its age fraction and the
 * current settings, so changed settings also affect particles already alive.
 */
#include "engine/anim/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {
constexpr float kPi = 3.14159265358979f;

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken as an int, so falling values work: from 200 to 100 at 0.25 gives
    // 175.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}
}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings, std::uint32_t seed)
    : settings_(settings), rng_(seed) {}

float ParticleSystem::random(float lo, float hi) {
    // An empty or reversed range gives lo without drawing from the generator, so widening such a
    // setting changes the random values that follow.
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void ParticleSystem::spawn(render::Vec2 origin) {
    Particle p;
    // The spread is centred on the direction: -90 with a spread of 60 gives angles from -120 to
    // -60 degrees.
    const float angle = (settings_.direction + random(-0.5f, 0.5f) * settings_.spread) * kPi / 180;
    const float speed = random(settings_.speed_min, settings_.speed_max);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    if (settings_.spawn_radius > 0) {
        // The square root spreads the starting points evenly over the circle's area; a plain
        // random radius would crowd them at the centre.
        const float a = random(0, 2 * kPi), r = settings_.spawn_radius * std::sqrt(random(0, 1));
        origin = origin + render::Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.position = origin;
    // The floor keeps the lifetime above zero, because draw() divides by it.
    p.lifetime = std::max(random(settings_.lifetime_min, settings_.lifetime_max), 1e-3f);
    p.rotation = random(0, 360);
    p.spin = random(settings_.spin_min, settings_.spin_max);
    particles_.push_back(p);
}

int ParticleSystem::burst(int count, render::Vec2 origin) {
    int made = 0;
    while (made < count && static_cast<int>(particles_.size()) < settings_.max_count) {
        spawn(origin);
        ++made;
    }
    return made;
}

void ParticleSystem::step(float seconds, render::Vec2 origin) {
    if (seconds < 0) seconds = 0;
    // Clamped at zero so that strong drag or a long step stops a particle instead of reversing it:
    // a drag of 2 over 0.6 s would otherwise give -0.2.
    const float damping = std::max(0.0f, 1 - settings_.drag * seconds);
    for (auto& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + settings_.gravity * seconds) * damping;
        p.position = p.position + p.velocity * seconds;
        p.rotation += p.spin * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_ && settings_.rate > 0) {
        // Whole particles are made now and the fraction waits: a rate of 10 over 0.25 s owes 2.5,
        // so two are born and 0.5 is carried.
        carry_ += settings_.rate * seconds;
        const int due = static_cast<int>(carry_);
        carry_ -= due;
        burst(due, origin);
        // A full system does not save up particles to release in a rush later.
        if (static_cast<int>(particles_.size()) >= settings_.max_count) carry_ = 0;
    }
}

render::Color ParticleSystem::color_at(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    const auto& a = settings_.color_start;
    const auto& b = settings_.color_end;
    return {mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f), mix(a.a, b.a, f)};
}

float ParticleSystem::size_at(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    return settings_.size_start + (settings_.size_end - settings_.size_start) * f;
}

void ParticleSystem::draw(render::Canvas& canvas) const {
    using render::Vec2;
    for (const auto& p : particles_) {
        const float f = p.age / p.lifetime;
        // A short fade-in keeps new particles from popping into view.
        const float birth = std::min(1.0f, f * 8);
        render::Color c = color_at(f);
        // Alpha climbs to its full interpolated value over the first eighth of the life; at f =
        // 1/16 it is half of it.
        c.a = static_cast<std::uint8_t>(c.a * birth);
        const float size = size_at(f);
        if (c.a == 0 || size <= 0) continue;
        switch (settings_.shape) {
            case ParticleShape::Glow: canvas.draw_glow(p.position, size, c, settings_.blend); break;
            case ParticleShape::Circle: canvas.fill_circle(p.position, size * 0.5f, c); break;
            case ParticleShape::Star: {
                Vec2 pts[8];
                // Corners alternate between the full size and 0.28 of it, 45 degrees apart, which
                // makes a star with four points.
                for (int i = 0; i < 8; ++i) {
                    const float a = (p.rotation + i * 45) * kPi / 180;
                    const float r = (i % 2 == 0 ? size : size * 0.28f);
                    pts[i] = p.position + Vec2{std::cos(a) * r, std::sin(a) * r};
                }
                canvas.draw_glow(p.position, size * 1.6f, {c.r, c.g, c.b, static_cast<std::uint8_t>(c.a / 3)},
                                 settings_.blend);
                canvas.fill_polygon(pts, c);
                break;
            }
            case ParticleShape::Petal: {
                // The ellipse is laid out unrotated around the particle and turned about that same
                // point; the pop keeps the rotation from reaching later particles.
                canvas.push_transform(render::Transform2D::rotation(p.rotation, p.position));
                canvas.fill_ellipse({p.position.x - size, p.position.y - size * 0.45f, size * 2, size * 0.9f}, c);
                canvas.pop_transform();
                break;
            }
        }
    }
}

}  // namespace engine::anim
