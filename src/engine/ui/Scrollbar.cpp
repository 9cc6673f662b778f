/*
 * Keeps one value from 0 to 1, turns it into a handle rectangle for drawing, and turns a pointer
 * position back into a value for presses and drags. handle_rect and value_at are inverses of each
 * other, which holds only while both clamp handle_size alike. A press fixes the grip in grab_ and
 * later drags reuse it, so pointer_down has to come before drag.
 */
#include "engine/ui/Scrollbar.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

void Scrollbar::set_value_without_notify(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }

void Scrollbar::set_value(float v) {
    const float before = value_;
    set_value_without_notify(v);
    // Compared after clamping, so pulling on beyond an end sends nothing more.
    if (value_ != before) on_value_changed(value_);
}

Rect Scrollbar::handle_rect() const {
    const Rect r = rect();
    const float hs = std::clamp(handle_size, 0.05f, 1.0f);
    if (vertical) {
        const float h = r.h * hs;
        return {r.x, r.y + (r.h - h) * (1 - value_), r.w, h};
    }
    const float w = r.w * hs;
    return {r.x + (r.w - w) * value_, r.y, w, r.h};
}

float Scrollbar::value_at(Vec2 local) const {
    const Rect r = rect();
    const float hs = std::clamp(handle_size, 0.05f, 1.0f);
    if (vertical) {
        const float free = r.h * (1 - hs);
        // A track 200 high with handle_size 0.25 has 150 free; a handle top 30 below the track's
        // top reads 1 - 30 / 150 = 0.8. A handle filling the track keeps the value and avoids
        // dividing by zero.
        return free <= 0 ? value_ : 1 - (local.y - grab_ - r.y) / free;
    }
    const float free = r.w * (1 - hs);
    return free <= 0 ? value_ : (local.x - grab_ - r.x) / free;
}

void Scrollbar::pointer_down(const PointerEvent& e) {
    const Rect h = handle_rect();
    if (h.contains(e.local)) {
        grab_ = vertical ? e.local.y - h.y : e.local.x - h.x;
    } else {
        // Gripped by its middle, the handle centres itself under the pointer, as far as the ends
        // allow.
        grab_ = vertical ? h.h / 2 : h.w / 2;
        set_value(value_at(e.local));
    }
}

void Scrollbar::drag(const PointerEvent& e) { set_value(value_at(e.local)); }

void Scrollbar::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const float rad = std::min(r.w, r.h) / 2;
    // Nothing to scroll: a track without a handle would only look broken.
    if (handle_size >= 1) return;
    canvas.fill_rounded_rect(r, rad, with_alpha(t.track, 0.8f));
    const Rect h = handle_rect();
    canvas.fill_rounded_rect(h, rad, with_alpha(t.accent_soft, hovered() || pressed() ? 0.95f : 0.7f));
}

void Scrollbar::describe(nlohmann::ordered_json& entry) const { entry["value"] = value_; }

bool Scrollbar::auto_slide(float v) {
    if (!interactable()) return false;
    set_value(v);
    return true;
}

}  // namespace engine::ui
