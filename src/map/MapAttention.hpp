#pragma once
// MapAttention: the particles that call attention to a map icon. It sits on a UI node inside
// the icon and makes its particles in that node's own space, so they move, scale and hide
// with the icon. Switched on and off by MainMapScreenManager; main thread only.

#include <cstdint>

#include "engine/anim/ParticleSystem.hpp"
#include "engine/core/Controller.hpp"

class MapAttention : public engine::core::Controller {
public:
    explicit MapAttention(engine::anim::ParticleSettings settings, std::uint32_t seed = 1)
        : system_(settings, seed) {}

    // On: the node shows and sparkles at once; off: it hides and its particles go.
    void SetOn(bool on);
    bool IsOn() const;

    engine::anim::ParticleSystem& system() { return system_; }

    void on_enable() override;
    void update() override;
    void render(engine::render::Canvas& canvas) override;

private:
    engine::anim::ParticleSystem system_;
};
