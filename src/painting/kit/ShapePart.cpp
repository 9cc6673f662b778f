/*
 * Fades the shown colour towards the target in each update and paints the mask tinted with it. A
 * new target is noticed by comparing it with the last one seen, so setting `targetColor` is enough
 * to start a blend.
 */
#include "painting/kit/ShapePart.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"

namespace painting_kit {

void ShapePart::update() {
    if (targetColor != lastTarget_) {
        // Starts from the colour on screen, so a fill during a blend does not jump.
        from_ = color;
        lastTarget_ = targetColor;
        blend_ = 0;
    }
    if (blend_ >= 1) {
        color = targetColor;
        return;
    }
    blend_ = std::min(1.0f, blend_ + static_cast<float>(engine().clock().delta_time()) / kBlendSeconds);
    // Eases out, so the colour floods in quickly and settles softly.
    const float t = 1 - (1 - blend_) * (1 - blend_);
    auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t + 0.5f); };
    color = {mix(from_.r, targetColor.r), mix(from_.g, targetColor.g), mix(from_.b, targetColor.b),
             mix(from_.a, targetColor.a)};
}

void ShapePart::Paint(engine::render::Canvas& canvas) const {
    if (!mask_) return;
    engine::render::ImageStyle style;
    style.tint = color;
    canvas.draw_image(mask_, {static_cast<float>(bounds_.x), static_cast<float>(bounds_.y),
                              static_cast<float>(bounds_.w), static_cast<float>(bounds_.h)},
                      style);
}

}  // namespace painting_kit
