/*
 * Keeps the row's place as one fractional cell position and derives each cell's offset, scale and
 * alpha from it. jump_to sets that position at once, scroll_to starts an animation that
 * late_update advances, and drag moves it with the pointer until end_drag hands over to scroll_to.
 * Starting a drag cancels a running animation, so the two do not compete for position_. reported_
 * holds the last index seen, so a centred cell is announced once per change, whatever moved it.
 */
#include "engine/ui/SnappingCarousel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace engine::ui {

// Destroys and rebuilds the cells even when the count stays the same, so node pointers taken from
// cell() earlier must not be kept. The "Cells" node is made once and reused. The position
// survives, pulled back to the new last cell, and a changed index is reported by the next
// late_update.
void SnappingCarousel::set_count(int count) {
    if (!row_) {
        row_ = &add_ui_node(node(), "Cells");
        RectTransform::of(*row_)->stretch();
    }
    for (core::Node* c : cells_) c->destroy();
    cells_.clear();
    for (int i = 0; i < std::max(0, count); ++i) {
        core::Node& c = add_ui_node(*row_, "Cell" + std::to_string(i));
        auto* rt = RectTransform::of(c);
        rt->anchor_min = {0.5f, 0};
        rt->anchor_max = {0.5f, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->size = {cell_width, 0};
        // place_cells fades a cell through this group and skips the fade where there is none.
        c.add<CanvasGroup>();
        cells_.push_back(&c);
        if (create) create(c, i);
    }
    position_ = std::clamp(position_, 0.0f, std::max(0.0f, static_cast<float>(count - 1)));
    place_cells();
}

int SnappingCarousel::index() const {
    if (cells_.empty()) return -1;
    // A drag can pull position_ past either end, hence the clamp after rounding.
    return std::clamp(static_cast<int>(std::lround(position_)), 0, count() - 1);
}

core::Node* SnappingCarousel::cell(int i) const {
    return i >= 0 && i < count() ? cells_[static_cast<std::size_t>(i)] : nullptr;
}

void SnappingCarousel::scroll_to(int i, float seconds) {
    if (cells_.empty()) return;
    i = std::clamp(i, 0, count() - 1);
    // Also keeps duration_ above zero, which late_update divides by.
    if (seconds <= 0) {
        jump_to(i);
        return;
    }
    from_ = position_;
    to_ = static_cast<float>(i);
    elapsed_ = 0;
    duration_ = seconds;
    animating_ = true;
}

void SnappingCarousel::jump_to(int i) {
    animating_ = false;
    position_ = static_cast<float>(std::clamp(i, 0, std::max(0, count() - 1)));
    place_cells();
    report_index();
}

int SnappingCarousel::cell_at(Vec2 local) const {
    const Rect r = rect();
    const float cx = r.x + r.w / 2;
    // With the default pitch of 340 and position 2, a point 350 right of the centre gives 3.03, so
    // cell 3. A point 160 right gives 2.47: cell 2 is nearest, but 160 is more than half its width
    // of 300, so the answer is -1. The full cell_width counts even for cells drawn smaller.
    const float f = (local.x - cx) / pitch() + position_;
    const int i = static_cast<int>(std::lround(f));
    if (i < 0 || i >= count()) return -1;
    if (std::fabs(f - i) * pitch() > cell_width / 2) return -1;  // in the gap between cells
    return i;
}

void SnappingCarousel::report_index() {
    const int i = index();
    if (i != reported_) {
        reported_ = i;
        // An emptied row is remembered as -1 but not announced.
        if (i >= 0) on_index_changed(i);
    }
}

void SnappingCarousel::place_cells() {
    for (int i = 0; i < count(); ++i) {
        core::Node* c = cells_[static_cast<std::size_t>(i)];
        const float d = static_cast<float>(i) - position_;
        const float near = std::min(1.0f, std::fabs(d));
        // Halfway to the neighbour the default scale is 1 - 0.22 * 0.5 = 0.89; from one step on it
        // stays at side_scale. The fade below runs a little further, to 0.55 at 1.25 steps.
        const float s = 1 - (1 - side_scale) * near;
        c->local_position.x = d * pitch();
        c->local_position.y = 0;
        c->local_scale = {s, s, 1};
        if (auto* g = c->get<CanvasGroup>()) g->alpha = 1 - 0.45f * std::min(1.0f, std::fabs(d) * 0.8f);
    }
}

void SnappingCarousel::late_update() {
    const float dt = engine().clock().unscaled_delta_time();
    if (animating_) {
        elapsed_ += dt;
        const float t = std::min(1.0f, elapsed_ / duration_);
        const float e = t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;  // ease in and out
        position_ = from_ + (to_ - from_) * e;
        if (t >= 1) {
            // Set outright, so that rounding in the blend cannot leave the row a hair off the
            // cell.
            position_ = to_;
            animating_ = false;
        }
    }
    place_cells();
    report_index();
}

void SnappingCarousel::pointer_down(const PointerEvent&) {}

void SnappingCarousel::begin_drag(const PointerEvent&) {
    dragging_ = true;
    animating_ = false;
    velocity_ = 0;
}

void SnappingCarousel::drag(const PointerEvent& e) {
    // Dragging left moves later cells to the centre, so the sign is turned round.
    const float step = -e.delta.x / pitch();
    const float max = std::max(0.0f, static_cast<float>(count() - 1));
    // Past the ends the row follows at a third of the speed.
    const float n = position_ + step;
    position_ = (n < 0 || n > max) ? position_ + step / 3 : n;
    // The floor keeps the velocity finite on a frame whose delta is zero.
    const float dt = std::max(1e-3f, engine().clock().unscaled_delta_time());
    velocity_ = velocity_ * 0.4f + (step / dt) * 0.6f;
    place_cells();
}

void SnappingCarousel::end_drag(const PointerEvent&) {
    dragging_ = false;
    // A slow release settles on the nearest cell; a flick carries on to the next one.
    int target = static_cast<int>(std::lround(position_));
    // Flicked forward at 2.3, the target goes from 2 to 3; at 2.7 rounding has already chosen 3
    // and it stays. scroll_to clamps a target beyond the ends.
    if (velocity_ > kFlick && target <= position_) ++target;
    if (velocity_ < -kFlick && target >= position_) --target;
    scroll_to(target, snap_seconds);
}

void SnappingCarousel::click(const PointerEvent& e) {
    const int i = cell_at(e.local);
    if (i >= 0) on_tap(i);
}

void SnappingCarousel::render(render::Canvas& canvas) {
    canvas.push_clip(rect());
    pushed_ = true;
}

void SnappingCarousel::render_late(render::Canvas& canvas) {
    // Pops only a clip that render pushed, keeping the canvas's clip stack balanced.
    if (!pushed_) return;
    pushed_ = false;
    canvas.pop_clip();
}

void SnappingCarousel::describe(nlohmann::ordered_json& entry) const {
    entry["index"] = index();
    entry["count"] = count();
}

bool SnappingCarousel::auto_tap() {
    if (!interactable() || cells_.empty()) return false;
    on_tap(index());
    return true;
}

bool SnappingCarousel::auto_select(int i) {
    if (!interactable() || i < 0 || i >= count()) return false;
    on_tap(i);
    return true;
}

}  // namespace engine::ui
