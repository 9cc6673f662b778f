/*
 * Fills in particle settings for an emitter to run. Each call returns a fresh copy, so a caller
 * may adjust it first, as the gallery does with spawn_radius; fields left unset keep the defaults
 * of ParticleSettings.
 */
#include "art/effects/ParticlePresets.hpp"

namespace art {

using engine::anim::ParticleSettings;
using engine::anim::ParticleShape;
using engine::render::Color;

ParticleSettings ParticlePresets::attention(Color tint) {
    ParticleSettings s;
    s.rate = 14;
    s.max_count = 48;
    s.lifetime_min = 1.2f, s.lifetime_max = 2.2f;
    s.speed_min = 20, s.speed_max = 55;
    // Y grows downwards, so -90 points up and the negative gravity keeps the motes rising.
    s.direction = -90, s.spread = 70;
    s.gravity = {0, -12};
    s.drag = 0.4f;
    s.size_start = 9, s.size_end = 3;
    s.color_start = tint;
    // Same colour with no alpha, so the sparkle fades without changing hue.
    s.color_end = {tint.r, tint.g, tint.b, 0};
    s.spawn_radius = 40;
    s.spin_min = -90, s.spin_max = 90;
    s.shape = ParticleShape::Star;
    return s;
}

ParticleSettings ParticlePresets::painting(Color paint) {
    ParticleSettings s;
    // No steady flow: the droplets have to come from a burst by the caller.
    s.rate = 0;
    s.max_count = 120;
    s.lifetime_min = 0.5f, s.lifetime_max = 0.9f;
    s.speed_min = 80, s.speed_max = 220;
    s.spread = 360;
    s.gravity = {0, 320};
    s.drag = 1.5f;
    s.size_start = 9, s.size_end = 2;
    s.color_start = paint;
    s.color_end = {paint.r, paint.g, paint.b, 0};
    s.shape = ParticleShape::Circle;
    s.blend = engine::render::Blend::Normal;
    return s;
}

ParticleSettings ParticlePresets::fireflies(Color tint) {
    ParticleSettings s;
    s.rate = 3;
    s.max_count = 14;
    s.lifetime_min = 2.5f, s.lifetime_max = 4.5f;
    s.speed_min = 6, s.speed_max = 22;
    s.spread = 360;
    s.gravity = {0, -4};
    s.size_start = 14, s.size_end = 6;
    // The tint's own alpha is ignored; fireflies start at 170.
    s.color_start = {tint.r, tint.g, tint.b, 170};
    s.color_end = {tint.r, tint.g, tint.b, 0};
    s.spawn_radius = 120;
    s.shape = ParticleShape::Glow;
    return s;
}

}  // namespace art
