#pragma once
// ParticleEmitter: puts a ParticleSystem on a node. The frame loop steps it with the scaled
// frame time at the node's position and it draws its particles with the node's drawing
// pass. Scene code configures it and may call burst(). Main thread only.

#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/Controller.hpp"

namespace engine::anim {

class ParticleEmitter : public core::Controller {
public:
    explicit ParticleEmitter(ParticleSettings settings = {}, bool emitting = true, std::uint32_t seed = 1)
        : system_(settings, seed) {
        system_.set_emitting(emitting);
    }

    ParticleSystem& system() { return system_; }
    const ParticleSystem& system() const { return system_; }
    int burst(int count);
    // Where particles are born, in design units: the node's world position plus this offset.
    render::Vec2 offset;

    void update() override;
    void render(render::Canvas& canvas) override { system_.draw(canvas); }

private:
    render::Vec2 origin() const;
    ParticleSystem system_;
};

}  // namespace engine::anim
