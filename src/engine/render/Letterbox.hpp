#pragma once
// Letterbox: how the 1920x1080 design area sits inside a real render target (uniform scale,
// centred, whole-pixel offset). A value type; the display computes it per frame and input
// translation uses its inverse.

#include <algorithm>
#include <cmath>

#include "engine/render/Transform2D.hpp"

namespace engine::render {

struct Letterbox {
    float scale = 1;
    Vec2 offset;  // target pixels of the design area's top-left corner

    static Letterbox fit(int target_w, int target_h) {
        if (target_w <= 0 || target_h <= 0) return {};
        const float s = std::min(static_cast<float>(target_w) / kDesignWidth,
                                 static_cast<float>(target_h) / kDesignHeight);
        return {s, {std::round((target_w - kDesignWidth * s) / 2), std::round((target_h - kDesignHeight * s) / 2)}};
    }
    Vec2 to_target(Vec2 design) const { return design * scale + offset; }
    Vec2 to_design(Vec2 target) const { return (target - offset) * (1.0f / scale); }
    Rect design_area() const { return {offset.x, offset.y, kDesignWidth * scale, kDesignHeight * scale}; }
    Transform2D transform() const { return {scale, 0, 0, scale, offset.x, offset.y}; }
};

}  // namespace engine::render
