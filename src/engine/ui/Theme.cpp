/*
 * Holds the one process-wide theme and fills in text styles; set_theme assigns over the stored
 * object, so a reference from theme() stays valid and shows the new values.
 */
#include "engine/ui/Theme.hpp"

namespace engine::ui {

namespace {
Theme& current() {
    static Theme t;
    return t;
}
}  // namespace

const Theme& theme() { return current(); }
void set_theme(const Theme& theme) { current() = theme; }

render::TextStyle text_style(float size, Color color, render::FontWeight weight, render::HAlign align,
                             render::VAlign valign) {
    render::TextStyle s;
    s.size = size;
    s.color = color;
    s.weight = weight;
    s.align = align;
    s.valign = valign;
    return s;
}

}  // namespace engine::ui
