/*
 * Paints a palette swatch as a wobbly blob with glow, shadow, highlight and caption. The rim is
 * computed anew on each call from the widget's rectangle, and `selected` changes the blob's size,
 * outline and caption colour.
 */
#include "painting/kit/ToolContent.hpp"

#include <cmath>
#include <vector>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

namespace painting_kit {

using namespace engine::ui;

void ToolContent::render(engine::render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    // With 30 units kept for the caption, a 100 by 130 swatch is 96 across when chosen and 84
    // otherwise. The centre does not depend on `selected`, so the blob grows in place.
    const float d = std::min(r.w, r.h - 30) * (selected ? 0.96f : 0.84f);
    const engine::render::Vec2 c{r.x + r.w / 2, r.y + (r.h - 30) / 2};
    // A dab of paint: a round blob with a soft, wobbly rim and a highlight.
    std::vector<engine::render::Vec2> blob;
    for (int i = 0; i < 40; ++i) {
        const float a = 6.2831853f * i / 40;
        // Two waves, of five and three bumps, keep the radius between 0.92 and 1.08 of d / 2. The
        // phase depends on the horizontal position, so neighbouring swatches differ and a moving
        // one changes its rim.
        const float k = 1 + 0.05f * std::sin(a * 5 + c.x * 0.01f) + 0.03f * std::sin(a * 3);
        blob.push_back({c.x + d / 2 * k * std::cos(a), c.y + d / 2 * k * std::sin(a)});
    }
    if (selected) canvas.draw_glow(c, d * 0.85f, with_alpha(brushColor, 0.55f), engine::render::Blend::Additive);
    canvas.fill_circle({c.x, c.y + 5}, d / 2, with_alpha(t.shadow, shadow ? 0.8f : 0.5f));
    canvas.fill_polygon(blob, engine::render::Paint::vertical(mix(brushColor, {255, 255, 255, 255}, 0.18f),
                                                              mix(brushColor, {0, 0, 0, 255}, 0.12f)));
    canvas.stroke_polyline(blob, selected ? 4.0f : 2.0f, selected ? t.accent_soft : with_alpha({255, 255, 255, 255}, 0.5f),
                           true);
    canvas.fill_ellipse({c.x - d * 0.28f, c.y - d * 0.3f, d * 0.24f, d * 0.14f}, with_alpha({255, 255, 255, 255}, 0.55f));
    auto style = text_style(t.font_caption * 0.8f, selected ? t.accent_soft : t.text_muted,
                            engine::render::FontWeight::Medium, engine::render::HAlign::Center);
    // The caption keeps to one line, in a box reaching 20 units past either side.
    style.wrap = false;
    canvas.draw_text(caption, style, {r.x - 20, r.y + r.h - 28, r.w + 40, 28});
}

}  // namespace painting_kit
