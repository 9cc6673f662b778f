/*
 * Draws a rounded plate in the theme's chosen or plain colours, with a dot on it that previews
 * `value`.
 */
#include "painting/kit/ThicknessSize.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

namespace painting_kit {

using namespace engine::ui;

void ThicknessSize::render(engine::render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const engine::render::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    canvas.fill_rounded_rect(r, t.radius_small, engine::render::Paint::vertical(selected ? t.accent_soft : t.secondary_top,
                                                                                selected ? t.accent : t.secondary_bottom));
    canvas.stroke_rounded_rect(r, t.radius_small, selected ? 3.0f : 1.5f, selected ? t.accent_deep : t.panel_edge);
    // The radius is 0.9 of the value, held between 3 and 38% of the height. On a button 50 high,
    // 10 gives 9 and 30 gives 19. The height must stay above about 7.9, or the clamp's bounds
    // cross.
    canvas.fill_circle(c, std::clamp(value * 0.9f, 3.0f, r.h * 0.38f), selected ? t.text_on_accent : t.text);
}

}  // namespace painting_kit
