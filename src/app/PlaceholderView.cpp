/*
 * Paints the whole backdrop on each render call: gradient, pulsing glows, one steady glow, then
 * the two lines of text on top. The pulse is computed from the engine's unscaled clock, so no
 * animation state is kept between frames.
 */
#include "app/PlaceholderView.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"

namespace app {

using namespace engine::render;

void PlaceholderView::render(Canvas& canvas) {
    const Rect screen{0, 0, kDesignWidth, kDesignHeight};
    canvas.fill_rect(screen, Paint::vertical({18, 22, 48, 255}, {44, 78, 104, 255}));
    const double t = engine().clock().unscaled_time();
    // A few slow, breathing lights.
    const Vec2 lights[] = {{260, 210}, {1620, 160}, {1460, 820}, {420, 860}, {960, 120}};
    for (int i = 0; i < 5; ++i) {
        // The pulse swings between 0.2 and 1.0, so the radius runs from 96 to 120 and the alpha
        // from about 12 to 60; i * 1.3 shifts each light's phase.
        const float pulse = 0.6f + 0.4f * static_cast<float>(std::sin(t * 0.7 + i * 1.3));
        canvas.draw_glow(lights[i], 90 + 30 * pulse, {255, 236, 200, static_cast<std::uint8_t>(60 * pulse)},
                         Blend::Additive);
    }
    canvas.draw_glow({960, 470}, 420, {120, 190, 220, 70}, Blend::Additive);

    TextStyle title;
    title.size = 84;
    title.weight = FontWeight::Bold;
    title.color = {246, 240, 226, 255};
    title.align = HAlign::Center;
    title.valign = VAlign::Middle;
    canvas.draw_text(title_, title, {0, 380, kDesignWidth, 140});
    TextStyle sub = title;
    sub.size = 38;
    sub.weight = FontWeight::Regular;
    sub.color = {200, 214, 226, 230};
    canvas.draw_text(subtitle_, sub, {0, 520, kDesignWidth, 80});
}

}  // namespace app
