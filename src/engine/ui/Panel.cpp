/*
 * Draws a themed rounded surface, then the sprite and the draw hook over it, inside one opacity
 * push so that alpha fades them together; at zero alpha not even the hook runs.
 */
#include "engine/ui/Panel.hpp"

#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

Panel::Panel() : Panel(theme().panel_top, theme().panel_bottom, theme().radius_large) {}

Panel::Panel(render::Color t, render::Color b, float r) : top(t), bottom(b) {
    shape = Shape::Rounded;
    radius = r;
}

void Panel::render(render::Canvas& canvas) {
    if (alpha <= 0) return;
    const Rect r = rect();
    canvas.push_opacity(alpha);
    shapes::surface(canvas, r, radius, top, bottom, raised);
    draw_sprite(canvas, r);
    if (draw) draw(canvas, r);
    canvas.pop_opacity();
}

}  // namespace engine::ui
