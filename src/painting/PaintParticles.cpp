/*
 * Simulates and draws short-lived droplets of paint. Emit appends them to particles_, update ages,
 * moves and drops them once a frame, and Draw turns what is left into the shape the material
 * names. The droplets' age drives both their fading and their removal.
 */
#include "painting/PaintParticles.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

void PaintParticles::Emit(engine::render::Vec2 at, engine::render::Color color, int count) {
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The angle is straight up (y grows downwards) give or take 1.1 radians, since (unit -
        // 0.5) * 2.2 runs from -1.1 to 1.1. Speeds run from 30 to 80 units a second.
        const float a = -1.5708f + (unit(random_) - 0.5f) * 2.2f, speed = 30 + 50 * unit(random_);
        particles_.push_back({at, {std::cos(a) * speed, std::sin(a) * speed}, 0, 0.7f + 0.6f * unit(random_),
                              5 + 6 * unit(random_), color});
    }
}

void PaintParticles::update() {
    const float dt = static_cast<float>(engine().clock().delta_time());
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += 40 * dt;  // they float up, then settle back
        p.position = p.position + p.velocity * dt;
    }
    // Dropping expired droplets after ageing keeps age below lifetime, so the fade factor k in
    // Draw stays above zero.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void PaintParticles::Draw(engine::render::Canvas& canvas) const {
    using engine::anim::ParticleShape;
    for (const auto& p : particles_) {
        const float k = 1 - p.age / p.lifetime;
        const auto c = engine::ui::with_alpha(p.color, k * 0.85f);
        const float r = p.size * (0.5f + 0.5f * k);
        if (material.shape == ParticleShape::Glow) {
            canvas.draw_glow(p.position, r * 2.2f, c);
        } else if (material.shape == ParticleShape::Star) {
            canvas.draw_line(p.position - engine::render::Vec2{r, 0}, p.position + engine::render::Vec2{r, 0}, r * 0.35f, c);
            canvas.draw_line(p.position - engine::render::Vec2{0, r}, p.position + engine::render::Vec2{0, r}, r * 0.35f, c);
        } else if (material.shape == ParticleShape::Petal) {
            canvas.fill_ellipse({p.position.x - r, p.position.y - r * 0.5f, r * 2, r}, c);
        } else {
            canvas.fill_circle(p.position, r, c);
        }
    }
}
