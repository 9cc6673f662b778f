/*
 * Turns anchors, pivot, size and the node's local position, rotation and scale into a rectangle
 * and a transform. Both come out of compute(), fed with the nearest ancestor's rectangle or the
 * design screen. Results are not cached, so a query walks up the ancestors again and sees changes
 * at once. Drawing brackets the node between render(), which pushes the transform, and
 * render_late(), which pops it.
 */
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"

namespace engine::ui {

RectTransform* parent_rect_transform(const core::Node& node) {
    for (const core::Node* n = node.parent(); n; n = n->parent())
        if (auto* rt = RectTransform::of(*n)) return rt;
    return nullptr;
}

core::Node& add_ui_node(core::Node& parent, std::string name) {
    core::Node& n = parent.add_child(std::move(name));
    // Added before the caller can add a controller, so its push comes ahead of their drawing.
    n.add<RectTransform>();
    return n;
}

void RectTransform::compute(Rect parent, Rect& own, Transform2D& to_parent) const {
    const float ax0 = parent.x + parent.w * anchor_min.x, ay0 = parent.y + parent.h * anchor_min.y;
    const float ax1 = parent.x + parent.w * anchor_max.x, ay1 = parent.y + parent.h * anchor_max.y;
    const float w = ax1 - ax0 + size.x, h = ay1 - ay0 + size.y;
    const core::Node& n = node();
    // The pivot picks its point within the anchored span too: anchors 0 and 1 on a 200 wide parent
    // with pivot 0.5 start from the middle, then local_position shifts it.
    const Vec2 p{ax0 + (ax1 - ax0) * pivot.x + n.local_position.x, ay0 + (ay1 - ay0) * pivot.y + n.local_position.y};
    own = {-pivot.x * w, -pivot.y * h, w, h};
    to_parent = Transform2D::translation(p);
    // The rightmost factor acts first: scaling, then rotation, both about the pivot, because own
    // has its origin there.
    if (n.local_rotation != 0) to_parent = to_parent * Transform2D::rotation(n.local_rotation);
    if (n.local_scale.x != 1 || n.local_scale.y != 1)
        to_parent = to_parent * Transform2D::scaling(n.local_scale.x, n.local_scale.y);
}

Rect RectTransform::parent_rect() const {
    if (auto* p = parent_rect_transform(node())) return p->rect();
    return {0, 0, static_cast<float>(render::kDesignWidth), static_cast<float>(render::kDesignHeight)};
}

Transform2D RectTransform::parent_world_transform() const {
    if (auto* p = parent_rect_transform(node())) return p->world_transform();
    return {};
}

Rect RectTransform::rect() const {
    Rect own;
    Transform2D t;
    compute(parent_rect(), own, t);
    return own;
}

Vec2 RectTransform::rect_size() const {
    const Rect r = rect();
    return {r.w, r.h};
}

Transform2D RectTransform::local_transform() const {
    Rect own;
    Transform2D t;
    compute(parent_rect(), own, t);
    return t;
}

// Each level works out its parent rectangle afresh, so the cost grows faster than the depth; a
// walk down the tree should use compute() instead.
Transform2D RectTransform::world_transform() const { return parent_world_transform() * local_transform(); }

Rect RectTransform::world_rect() const {
    const Rect r = rect();
    const Transform2D m = world_transform();
    // A turned rectangle can have its extremes at any corner: a 100 by 100 box at 45 degrees gives
    // bounds about 141 wide.
    const Vec2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                       m.apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform& RectTransform::place(Vec2 anchor, Vec2 pos, Vec2 box, Vec2 pivot_point) {
    anchor_min = anchor_max = anchor;
    pivot = pivot_point;
    size = box;
    set_position(pos);
    return *this;
}

RectTransform& RectTransform::stretch(float left, float top, float right, float bottom) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    pivot = {0, 0};
    // Margins 10 left and 20 right give size.x -30, so a 1920 wide parent leaves 1890, starting at
    // 10.
    size = {-(left + right), -(top + bottom)};
    set_position({left, top});
    return *this;
}

void RectTransform::render(render::Canvas& canvas) {
    canvas.push_transform(local_transform());
    pushed_ = true;
}

void RectTransform::render_late(render::Canvas& canvas) {
    // Pops only what render() pushed, keeping the canvas stack balanced.
    if (!pushed_) return;
    pushed_ = false;
    canvas.pop_transform();
}

}  // namespace engine::ui
