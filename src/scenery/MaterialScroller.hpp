#pragma once
// MaterialScroller: drifts a texture of a view's material: every frame, after all other
// per-frame work, the offset grows by the rate times the frame's duration and, while the
// view's renderer is enabled, is written into the named texture of the chosen material.
// The scene sets its fields. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"

class MaterialScroller : public engine::core::Controller {
public:
    int materialIndex = 0;
    engine::render::Vec2 uvAnimationRate{1, 0};
    std::string textureName = "_MainTex";
    engine::render::Vec2 uvOffset{0, 0};

    void late_update() override;
};
