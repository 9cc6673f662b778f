#pragma once
// ParticleSystem: the particles of one effect (sparkles that call attention to a map icon, the
// splash of a brush stroke) and the rules that make and move them. It owns its particles;
// ParticleEmitter drives one from the frame loop, and anyone may step and draw one directly.
// Main thread only. Randomness comes from its own seeded generator, so a run is repeatable.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Canvas.hpp"

namespace engine::anim {

enum class ParticleShape : std::uint8_t { Glow, Circle, Star, Petal };

struct ParticleSettings {
    float rate = 10;                     // particles per second while emitting
    int max_count = 64;                  // alive at once; emission waits while full
    float lifetime_min = 1, lifetime_max = 1.5f;
    float speed_min = 40, speed_max = 80;   // design units per second
    float direction = -90;               // degrees clockwise from +x (-90 is up)
    float spread = 360;                  // degrees around direction
    render::Vec2 gravity{0, 0};          // design units per second squared
    float drag = 0;                      // fraction of speed lost per second
    float size_start = 12, size_end = 2;
    render::Color color_start{255, 255, 255, 255};
    render::Color color_end{255, 255, 255, 0};
    float spawn_radius = 0;              // particles start anywhere inside this circle
    float spin_min = 0, spin_max = 0;    // degrees per second
    ParticleShape shape = ParticleShape::Glow;
    render::Blend blend = render::Blend::Additive;
};

struct Particle {
    render::Vec2 position, velocity;
    float age = 0, lifetime = 1;
    float rotation = 0, spin = 0;
};

class ParticleSystem {
public:
    explicit ParticleSystem(ParticleSettings settings = {}, std::uint32_t seed = 1);

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }

    // Continuous emission at settings().rate while on.
    void set_emitting(bool on) { emitting_ = on; }
    bool emitting() const { return emitting_; }
    // Makes up to `count` particles at once at `origin` (fewer when the limit is reached).
    int burst(int count, render::Vec2 origin);
    // Ages and moves every particle; emits at `origin` while emitting; removes the dead.
    void step(float seconds, render::Vec2 origin);
    void clear() { particles_.clear(); }

    void draw(render::Canvas& canvas) const;

    std::size_t count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour and size a particle shows at `age_fraction` (0 at birth, 1 at death).
    render::Color color_at(float age_fraction) const;
    float size_at(float age_fraction) const;

private:
    void spawn(render::Vec2 origin);
    float random(float lo, float hi);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool emitting_ = false;
    float carry_ = 0;  // fraction of a particle owed by earlier steps
};

}  // namespace engine::anim
