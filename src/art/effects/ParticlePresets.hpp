#pragma once
// The game's particle looks: the sparkles that call attention to something on the map, and
// the soft splash of colour of a brush stroke. Plain settings for an engine::anim emitter;
// anyone may use them.

#include "engine/anim/ParticleSystem.hpp"

namespace art {

class ParticlePresets {
public:
    // Slow golden motes rising around a point: "look here".
    static engine::anim::ParticleSettings attention(engine::render::Color tint = {255, 220, 140, 255});
    // A short puff of paint droplets in the brush colour, falling gently.
    static engine::anim::ParticleSettings painting(engine::render::Color paint);
    // The faint fireflies that drift around Wisp.
    static engine::anim::ParticleSettings fireflies(engine::render::Color tint = {170, 235, 255, 255});
};

}  // namespace art
