/*
 * Maps the pointer's x along the track to a value, and the value back to a knob position. Presses
 * and drags both go through set_from and set_value, which notifies only on a real change. The
 * drawn knob uses shown_, which update eases towards the normalized value, so the picture may
 * trail value_ for a few frames.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

// whole_numbers is still false here, so the starting value is not rounded. shown_ starts at the
// value, which keeps the knob from gliding in on the first frame.
Slider::Slider(float min, float max, float v) : min_value(min), max_value(max) {
    value_ = clamp(v);
    shown_ = normalized_value();
}

float Slider::clamp(float v) const {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    return whole_numbers ? std::round(v) : v;
}

float Slider::normalized_value() const {
    if (max_value == min_value) return 0;
    return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_value_without_notify(float v) { value_ = clamp(v); }

void Slider::set_value(float v) {
    const float before = value_;
    value_ = clamp(v);
    if (value_ != before) on_value_changed(value_);
}

void Slider::set_from(Vec2 local) {
    const Rect r = rect();
    const float knob = r.h / 2;
    // The knob's centre travels between half a height from either end: 200 wide and 40 high leaves
    // 160, and x = 100 gives (100 - 20) / 160 = 0.5. The floor of 1 covers a slider no wider than
    // it is high.
    const float t = std::clamp((local.x - r.x - knob) / std::max(1.0f, r.w - 2 * knob), 0.0f, 1.0f);
    set_value(min_value + (max_value - min_value) * t);
}

void Slider::pointer_down(const PointerEvent& e) { set_from(e.local); }
void Slider::drag(const PointerEvent& e) { set_from(e.local); }

void Slider::update() {
    const float dt = engine().clock().unscaled_delta_time();
    // At 60 frames a second this closes a third of the gap each frame; from 0.05 s on, the cap
    // lands on the value instead of overshooting.
    shown_ += (normalized_value() - shown_) * std::min(1.0f, dt * 20);
}

void Slider::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const float knob = r.h / 2;
    const float th = std::max(8.0f, r.h * 0.22f);
    const Rect track{r.x + knob - th / 2, r.y + (r.h - th) / 2, r.w - 2 * knob + th, th};
    canvas.fill_rounded_rect(track, th / 2, t.track);
    const float x = r.x + knob + (r.w - 2 * knob) * shown_;
    const bool on = interactable();
    canvas.fill_rounded_rect({track.x, track.y, x - track.x + th / 2, th}, th / 2,
                             render::Paint::horizontal(on ? t.accent_deep : t.disabled, on ? t.accent : t.disabled));
    const render::Vec2 c{x, r.y + r.h / 2};
    if (on) canvas.draw_glow(c, knob * 2.0f, with_alpha(t.glow, pressed() ? 0.45f : 0.25f));
    canvas.fill_circle({c.x, c.y + 3}, knob * 0.78f, with_alpha(t.shadow, 0.9f));
    canvas.fill_circle(c, knob * 0.74f, render::Paint::vertical({255, 252, 246, 255}, {238, 226, 210, 255}));
    canvas.fill_circle(c, knob * 0.28f, on ? t.accent : t.disabled);
}

void Slider::describe(nlohmann::ordered_json& entry) const {
    entry["value"] = value_;
    entry["min"] = min_value;
    entry["max"] = max_value;
}

bool Slider::auto_slide(float v) {
    if (!interactable()) return false;
    set_value(v);
    return true;
}

}  // namespace engine::ui
