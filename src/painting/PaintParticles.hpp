#pragma once
// PaintParticles: the painting's particle effect. Droplets of paint rise from the brush as a
// line is drawn, each in its own colour, drift and fade; the "mix" action recolours the live
// ones with the words' colours. It owns its particles, its limit (`maxParticles`) and the
// brush whose look it takes. The canvas configures it; the drawing area draws it in the
// painting's units. Main thread only.

#include <random>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/Controller.hpp"

// A brush of the painting: its name and how its droplets look.
struct PaintBrush {
    std::string name;
    engine::anim::ParticleShape shape = engine::anim::ParticleShape::Circle;
};

class PaintParticles : public engine::core::Controller {
public:
    struct Particle {
        engine::render::Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 8;
        engine::render::Color color;
    };

    int maxParticles = 1000;
    PaintBrush material;

    void Stop() { particles_.clear(); }
    // Makes up to `count` droplets at `at` in `color` (none beyond the limit).
    void Emit(engine::render::Vec2 at, engine::render::Color color, int count);
    std::vector<Particle>& GetParticles() { return particles_; }

    void update() override;
    void Draw(engine::render::Canvas& canvas) const;

private:
    std::vector<Particle> particles_;
    std::mt19937 random_{7};
};
