/*
 * Keeps an on/off state that taps, code and automation change through set(), which applies the
 * group's rule, stores the state, has the group turn the others off and then sends
 * on_value_changed. Toggle and group point at each other, and set_group, on_enable and on_destroy
 * keep the two sides in step. Drawing reads on_t_, a value from 0 to 1 that update() eases toward
 * the state, so the look trails the state by a few frames.
 */
#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "engine/ui/ToggleGroup.hpp"

namespace engine::ui {

Toggle::Toggle(std::string l, Look lk, bool on)
    : look(lk), label(std::move(l)), font_size(theme().font_body), on_(on), on_t_(on ? 1.0f : 0.0f) {}

void Toggle::set_group(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->remove(this);
    group_ = group;
    if (group_) {
        group_->add(this);
        if (on_) group_->turned_on(this, true);
    }
}

void Toggle::set(bool on, bool notify) {
    // The rule holds only while group and toggle are both active and enabled; otherwise even the
    // last one on can be turned off.
    if (group_ && group_->is_active_and_enabled() && is_active_and_enabled()) {
        // The last toggle that is on stays on unless the group lets it go.
        if (!on && on_ && !group_->allow_switch_off) {
            bool others = false;
            for (Toggle* t : group_->toggles())
                if (t != this && t->is_on() && group_->live(t)) others = true;
            if (!others) return;
        }
    }
    if (on_ == on) return;
    // Stored before the group is told: with A on and B being turned on, A's own set(false) looks
    // for another live toggle that is on and must find B, or A would refuse to go off.
    on_ = on;
    if (on_ && group_) group_->turned_on(this, notify);
    // Sent last, so the toggles the group turned off have already sent their own events.
    if (notify) on_value_changed(on_);
}

void Toggle::set_is_on(bool on) { set(on, true); }
void Toggle::set_is_on_without_notify(bool on) { set(on, false); }

void Toggle::on_enable() {
    if (group_) {
        // Joining again is harmless, as add() skips a toggle already listed. Being disabled does
        // not take a toggle out of its group.
        group_->add(this);
        if (on_) group_->turned_on(this, true);
    }
}

void Toggle::on_disable() { Widget::on_disable(); }

void Toggle::on_destroy() {
    // The group holds a plain pointer, which would dangle if the toggle did not leave here.
    if (group_) group_->remove(this);
    group_ = nullptr;
}

void Toggle::click(const PointerEvent&) { set_is_on(!on_); }

void Toggle::update() {
    const float dt = engine().clock().unscaled_delta_time();
    // Each frame closes part of the remaining gap: about 0.23 of it at 60 frames a second. The cap
    // at 1 keeps a frame longer than 1/14 s from overshooting.
    on_t_ += ((on_ ? 1.0f : 0.0f) - on_t_) * std::min(1.0f, dt * 14);
}

void Toggle::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const bool enabled = interactable();
    const float k = on_t_;
    auto st = text_style(font_size, enabled ? t.text : t.text_muted, render::FontWeight::Medium);
    st.wrap = false;
    switch (look) {
        case Look::Switch: {
            const float h = std::min(r.h, 52.0f), w = h * 1.8f;
            const Rect track{r.x, r.y + (r.h - h) / 2, w, h};
            if (k > 0.01f) shapes::glow_outline(canvas, track, h / 2, 12, with_alpha(t.glow, 0.22f * k));
            canvas.fill_rounded_rect(track, h / 2, mix(t.track, t.accent, k));
            canvas.fill_rounded_rect(track, h / 2, render::Paint::vertical({0, 0, 0, 40}, {0, 0, 0, 0}));
            const float kr = h / 2 - 5;
            // The knob's centre slides from h / 2 to w - h / 2: for a height of 52 the track is
            // 93.6 wide and the centre goes from 26 to 67.6.
            const render::Vec2 c{track.x + h / 2 + (w - h) * k, track.y + h / 2};
            canvas.fill_circle({c.x, c.y + 3}, kr + 1, with_alpha(t.shadow, 0.8f));
            canvas.fill_circle(c, kr, render::Paint::vertical({255, 252, 246, 255}, {236, 226, 212, 255}));
            if (!label.empty()) canvas.draw_text(label, st, {track.x + w + 22, r.y, r.w - w - 22, r.h});
            break;
        }
        case Look::Check: {
            const float s = std::min(r.h, 46.0f);
            const Rect box{r.x, r.y + (r.h - s) / 2, s, s};
            canvas.fill_rounded_rect(box, 12, mix(t.field, t.accent, k));
            canvas.stroke_rounded_rect(shapes::inset(box, 1), 12, 2, mix(t.field_edge, t.accent_soft, k));
            if (k > 0.05f) {
                const render::Vec2 pts[] = {{box.x + s * 0.26f, box.y + s * 0.52f},
                                            {box.x + s * 0.43f, box.y + s * 0.69f},
                                            {box.x + s * 0.75f, box.y + s * 0.33f}};
                canvas.stroke_polyline(pts, 5, with_alpha(t.text_on_accent, k));
            }
            if (!label.empty()) canvas.draw_text(label, st, {box.x + s + 20, r.y, r.w - s - 20, r.h});
            break;
        }
        case Look::Chip: {
            const float rad = r.h / 2;
            if (k > 0.01f) shapes::glow_outline(canvas, r, rad, 12, with_alpha(t.glow, 0.2f * k));
            canvas.fill_rounded_rect(r, rad, mix(with_alpha(t.secondary_bottom, 0.8f), t.accent, k));
            canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 1.5f, mix(t.panel_edge, t.accent_soft, k));
            st.align = render::HAlign::Center;
            st.color = mix(t.text, t.text_on_accent, k);
            if (!label.empty()) canvas.draw_text(label, st, r);
            break;
        }
        case Look::None:
            break;
    }
}

void Toggle::describe(nlohmann::ordered_json& entry) const { entry["isOn"] = on_; }

std::optional<std::string> Toggle::auto_text() const {
    if (!label.empty()) return label;
    if (auto* t = node().get_in_children<Text>()) return t->text();
    return std::nullopt;
}

bool Toggle::auto_tap() {
    if (!interactable()) return false;
    set_is_on(!on_);
    return true;
}

// Reports whether the wanted state was reached: false when the group keeps its last toggle on,
// though auto_tap returns true in that case.
bool Toggle::auto_toggle(bool on) {
    if (!interactable()) return false;
    set_is_on(on);
    return on_ == on;
}

}  // namespace engine::ui
