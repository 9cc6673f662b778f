/*
 * Paints the tool button from back to front: glow, shadow, disc, rim, icon, then title. `selected`
 * switches the colours and rim width and adds the glow.
 */
#include "painting/kit/Tool.hpp"

#include "engine/render/Canvas.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace painting_kit {

using namespace engine::ui;

void Tool::render(engine::render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    // Keeps 30 units free for the title: a 100 by 120 button gets a disc 90 across, centred 45
    // below its top.
    const float d = std::min(r.w, r.h - 30);
    const engine::render::Vec2 c{r.x + r.w / 2, r.y + d / 2};
    if (selected) canvas.draw_glow(c, d * 0.78f, with_alpha(t.glow, 0.45f), engine::render::Blend::Additive);
    canvas.fill_circle({c.x, c.y + 4}, d / 2, with_alpha(t.shadow, 0.6f));
    canvas.fill_circle(c, d / 2, engine::render::Paint::vertical(selected ? t.accent_soft : t.secondary_top,
                                                                 selected ? t.accent : t.secondary_bottom));
    canvas.stroke_circle(c, d / 2, selected ? 3.0f : 1.5f, selected ? t.accent_deep : t.panel_edge);
    const float icon = d * 0.62f;
    // At 0.62 of the diameter, the square's corners lie about 0.44 d from the centre, inside the
    // disc's 0.5 d.
    if (brushSprite) brushSprite.draw(canvas, {c.x - icon / 2, c.y - icon / 2, icon, icon}, 0);
    if (!title.empty()) {
        auto style = text_style(t.font_caption * 0.8f, selected ? t.accent_soft : t.text_muted,
                                engine::render::FontWeight::Medium, engine::render::HAlign::Center);
        // Placed from the disc's bottom rather than the button's, so the title stays close when
        // the width limits the disc.
        canvas.draw_text(title, style, {r.x - 10, r.y + d + 2, r.w + 20, 28});
    }
}

}  // namespace painting_kit
