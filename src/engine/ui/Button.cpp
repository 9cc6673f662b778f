/*
 * Draws a pressable control and turns pointer or automation input into press, release and click
 * events. update() eases hover_t_ and press_t_ toward the current state and render() reads them,
 * so the look lags a little while the events do not. Both input paths share held_: it is set
 * before on_press and cleared before on_release, so a press ends once, whichever of pointer_up,
 * pointer_cancel or auto_release comes first.
 */
#include "engine/ui/Button.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

Button::Button(std::string l, Look lk) : look(lk), label(std::move(l)), font_size(theme().font_button) {}

void Button::update() {
    // Ease the hover and press looks so state changes glide instead of jumping.
    const float dt = engine().clock().unscaled_delta_time();
    // Covers a share of the remaining distance each frame, about 0.23 at 60 frames per second. The
    // cap at 1 makes a frame longer than 1/14 s land on the target instead of overshooting it.
    auto ease = [dt](float& v, float target) { v += (target - v) * std::min(1.0f, dt * 14); };
    ease(hover_t_, hovered() && interactable() ? 1.0f : 0.0f);
    ease(press_t_, pressed() || held_ ? 1.0f : 0.0f);
}

void Button::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const float rad = radius < 0 ? r.h / 2 : radius;
    const bool on = interactable();
    // Positive lightens and negative darkens: full hover gives 0.10, and hover with a full press
    // gives -0.04.
    const float lift = 0.10f * hover_t_ - 0.14f * press_t_;
    auto lit = [&](render::Color c) {
        if (!on) return mix(c, t.disabled, 0.7f);
        return lift >= 0 ? mix(c, {255, 255, 255, c.a}, lift) : mix(c, {0, 0, 0, c.a}, -lift);
    };
    render::Color label_color = t.text;
    switch (look) {
        case Look::Primary:
            if (on) shapes::glow_outline(canvas, r, rad, 10 + 8 * hover_t_, with_alpha(t.glow, 0.16f + 0.14f * hover_t_));
            shapes::soft_shadow(canvas, {r.x, r.y + 8 - 4 * press_t_, r.w, r.h}, rad, 18, with_alpha(t.shadow, 0.8f), canvas.opacity() > 0.99f);
            canvas.fill_rounded_rect(r, rad, render::Paint::vertical(lit(t.accent), lit(t.accent_deep)));
            canvas.fill_rounded_rect({r.x + 3, r.y + 2, r.w - 6, r.h * 0.45f}, std::max(0.0f, rad - 3),
                                     render::Paint::vertical({255, 255, 255, 60}, {255, 255, 255, 0}));
            label_color = on ? t.text_on_accent : mix(t.text_on_accent, t.disabled, 0.5f);
            break;
        case Look::Secondary:
            shapes::soft_shadow(canvas, {r.x, r.y + 6 - 3 * press_t_, r.w, r.h}, rad, 16, with_alpha(t.shadow, 0.7f), canvas.opacity() > 0.99f);
            canvas.fill_rounded_rect(r, rad, render::Paint::vertical(lit(t.secondary_top), lit(t.secondary_bottom)));
            canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 1.5f, t.panel_edge);
            label_color = on ? t.text : t.text_muted;
            break;
        case Look::Ghost:
            canvas.fill_rounded_rect(r, rad, with_alpha(t.text, 0.04f + 0.08f * hover_t_ + 0.06f * press_t_));
            canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 2, with_alpha(on ? t.accent_soft : t.disabled, 0.75f));
            label_color = on ? t.accent_soft : t.text_muted;
            break;
        case Look::None:
            break;
    }
    if (look == Look::None && label.empty() && !icon) return;
    float text_x = r.x, text_w = r.w;
    if (icon) {
        const float s = std::min(r.h * 0.56f, 56.0f);
        const Rect ir = label.empty() ? Rect{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2, s, s}
                                      : Rect{r.x + r.h * 0.35f, r.y + (r.h - s) / 2, s, s};
        if (icon.image) canvas.draw_image(icon.image, ir);
        else if (icon.draw) icon.draw(canvas, ir, now());
        text_x = ir.x + s;
        // The label is centred in what the icon leaves. For a 400 by 100 button the icon spans 35
        // to 91 and the text gets 400 - 91 - 20 = 289.
        text_w = r.x + r.w - text_x - r.h * 0.2f;
    }
    if (!label.empty()) {
        auto style = text_style(font_size, label_color, render::FontWeight::Bold, render::HAlign::Center);
        style.wrap = false;
        canvas.draw_text(label, style, {text_x, r.y, text_w, r.h});
    }
}

void Button::pointer_down(const PointerEvent&) {
    held_ = true;
    on_press();
}

void Button::pointer_up(const PointerEvent&, bool) {
    // The click does not come from here: EventSystem::release() calls click() after this, if the
    // pointer is still over the button.
    if (!held_) return;
    held_ = false;
    on_release();
}

void Button::pointer_cancel() {
    if (!held_) return;
    held_ = false;
    on_release();
}

void Button::click(const PointerEvent&) { on_click(); }

// Falls back to a Text found among the children, then to the empty label, so the result holds a
// string in every case.
std::optional<std::string> Button::auto_text() const {
    if (!label.empty()) return label;
    if (auto* t = node().get_in_children<Text>()) return t->text();
    return label;
}

bool Button::auto_press() {
    if (!interactable() || held_) return false;
    held_ = true;
    on_press();
    return true;
}

bool Button::auto_release() {
    if (!held_) return false;
    held_ = false;
    on_release();
    // Tested after on_release has run, so a listener that makes the button non-interactable there
    // also stops the click.
    if (interactable()) on_click();
    return true;
}

}  // namespace engine::ui
