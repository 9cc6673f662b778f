/*
 * Scrolls a content node by holding an offset and placing the node at its negative. Changes to the
 * offset end in apply(), which tells the subclass, moves the content, updates the scrollbar and
 * notifies listeners. set_offset() clamps and stops motion, while drag() and late_update() write
 * offset_ directly so it can pass an edge and keep its velocity. After a drag, late_update()
 * carries on the glide or springs the content back.
 */
#include "engine/ui/ScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Scrollbar.hpp"

namespace engine::ui {

ScrollView::ScrollView(bool v, bool h) : vertical(v), horizontal(h) { raycast_target = true; }

core::Node& ScrollView::content() {
    // Found or made on first use, then kept. A node named Content without a RectTransform is
    // passed over and a new one is made.
    if (!content_) {
        if (core::Node* found = node().find("Content"); found && RectTransform::of(*found)) {
            content_ = found;
        } else {
            content_ = &add_ui_node(node(), "Content");
            RectTransform::of(*content_)->place({0, 0}, {0, 0}, view_size(), {0, 0});
        }
    }
    return *content_;
}

Vec2 ScrollView::view_size() const {
    const Rect r = rect();
    return {r.w, r.h};
}

Vec2 ScrollView::content_size() { return RectTransform::of(content())->rect_size(); }

void ScrollView::set_content_size(Vec2 size) {
    auto* rt = RectTransform::of(content());
    rt->anchor_min = rt->anchor_max = {0, 0};
    rt->pivot = {0, 0};
    rt->size = size;
    // Clamps the old offset to the new range: at offset 900, content shrunk to 1000 in a view of
    // 600 lands at 400.
    set_offset(offset_);
}

Vec2 ScrollView::max_offset() {
    const Vec2 c = content_size(), v = view_size();
    // An axis that is switched off has no range, so set_offset() holds it at 0.
    return {horizontal ? std::max(0.0f, c.x - v.x) : 0.0f, vertical ? std::max(0.0f, c.y - v.y) : 0.0f};
}

void ScrollView::set_offset(Vec2 o) {
    const Vec2 m = max_offset();
    offset_ = {std::clamp(o.x, 0.0f, m.x), std::clamp(o.y, 0.0f, m.y)};
    velocity_ = {0, 0};
    apply();
}

Vec2 ScrollView::normalized_position() {
    const Vec2 m = max_offset();
    // Vertical runs from 1 at the top to 0 at the bottom: offset 100 of 400 gives 0.75. Content
    // that fits reports the top.
    return {m.x > 0 ? std::clamp(offset_.x / m.x, 0.0f, 1.0f) : 0.0f,
            m.y > 0 ? 1 - std::clamp(offset_.y / m.y, 0.0f, 1.0f) : 1.0f};
}

void ScrollView::set_normalized_position(Vec2 p) {
    const Vec2 m = max_offset();
    set_offset({m.x * std::clamp(p.x, 0.0f, 1.0f), m.y * (1 - std::clamp(p.y, 0.0f, 1.0f))});
}

void ScrollView::set_vertical_scrollbar(Scrollbar* bar) {
    // The old bar must lose its listener first, or it would go on scrolling this view.
    if (bar_ && bar_listener_) bar_->on_value_changed.remove(bar_listener_);
    bar_ = bar;
    bar_listener_ = 0;
    if (bar_)
        bar_listener_ = bar_->on_value_changed.add([this](float v) {
            set_normalized_position({normalized_position().x, v});
        });
}

void ScrollView::apply() {
    // Runs before the content moves, so a subclass has to read offset() and not the content's
    // position.
    scrolled();
    content().local_position.x = -offset_.x;
    content().local_position.y = -offset_.y;
    const Vec2 n = normalized_position();
    if (bar_) {
        // A notifying call would come back through the bar's listener into set_offset(), clamping
        // the overshoot and stopping the glide.
        bar_->set_value_without_notify(n.y);
        const float c = content_size().y;
        bar_->handle_size = c > 0 ? std::clamp(view_size().y / c, 0.05f, 1.0f) : 1.0f;
    }
    if (n.x != last_normalized_.x || n.y != last_normalized_.y) {
        // Stored before the call, so a listener that scrolls again does not get the same value
        // twice. It also keeps idle frames silent.
        last_normalized_ = n;
        on_value_changed(n);
    }
}

void ScrollView::begin_drag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollView::drag(const PointerEvent& e) {
    const Vec2 m = max_offset();
    auto step = [](float o, float d, float max) {
        // Past an edge the content follows the finger at half speed, like a rubber band.
        const float n = o - d;
        // At offset 10 a pointer move of 30 would reach -20, so half of it counts and the offset
        // becomes -5.
        return (n < 0 || n > max) ? o - d * 0.5f : n;
    };
    if (horizontal) offset_.x = step(offset_.x, e.delta.x, m.x);
    if (vertical) offset_.y = step(offset_.y, e.delta.y, m.y);
    // The floor keeps the divisions below finite when a frame has no duration.
    const float dt = std::max(1e-3f, engine().clock().unscaled_delta_time());
    const Vec2 v{horizontal ? -e.delta.x / dt : 0, vertical ? -e.delta.y / dt : 0};
    // Blending in the earlier velocity evens out jumpy pointer moves before the release.
    velocity_ = velocity_ * 0.4f + v * 0.6f;
    apply();
}

void ScrollView::end_drag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollView::scroll(Vec2 wheel) {
    // Goes through set_offset(), so the wheel stops at the edges and ends a glide.
    if (vertical) set_offset({offset_.x, offset_.y - wheel.y * wheel_step});
    else set_offset({offset_.x - (wheel.x != 0 ? wheel.x : wheel.y) * wheel_step, offset_.y});
}

void ScrollView::late_update() {
    const float dt = engine().clock().unscaled_delta_time();
    if (!dragging_ && dt > 0) {
        const Vec2 m = max_offset();
        auto settle = [&](float& o, float& v, float max) {
            if (o < 0 || o > max) {
                // Spring back to the edge.
                const float edge = o < 0 ? 0 : max;
                // The distance shrinks by elapsed time, not by frame count: at 60 frames a second
                // about 75% remains after each, so 40 becomes 30.
                o = edge + (o - edge) * std::pow(0.001f, dt * 2.5f);
                if (std::fabs(o - edge) < 0.5f) o = edge;
                v = 0;
                return;
            }
            if (v == 0) return;
            o += v * dt;
            // deceleration_rate is the share of the velocity left after one second.
            v *= std::pow(deceleration_rate, dt);
            if (std::fabs(v) < 1) v = 0;
            if (o < 0 || o > max) {
                // A fast glide may pass the edge by 40 at most; the next frame takes the spring
                // branch, which drops the velocity.
                o = std::clamp(o, -40.0f, max + 40.0f);
            }
        };
        settle(offset_.x, velocity_.x, m.x);
        settle(offset_.y, velocity_.y, m.y);
    }
    // Runs even at rest and during a drag, so changed view or content sizes reach the scrollbar
    // and the subclass.
    apply();
}

void ScrollView::render(render::Canvas& canvas) {
    // The clip is in the node's own space, so the node's transform must already be pushed.
    canvas.push_clip(rect());
    pushed_ = true;
}

void ScrollView::render_late(render::Canvas& canvas) {
    if (!pushed_) return;
    pushed_ = false;
    canvas.pop_clip();
}

void ScrollView::describe(nlohmann::ordered_json& entry) const {
    entry["offset"] = {offset_.x, offset_.y};
}

bool ScrollView::auto_slide(float v) {
    if (vertical) set_normalized_position({normalized_position().x, v});
    else set_normalized_position({v, 1});
    return true;
}

}  // namespace engine::ui
