#pragma once
// RectTransform: where a UI node sits, in design units, relative to the rectangle of its
// nearest ancestor that has one (the 1920x1080 screen at the top). Anchors are fractions of
// the parent rectangle (y down): equal anchors pin a point, different anchors stretch.
// `size` is added to the anchored span; the pivot (a fraction of the node's own rectangle)
// sits at the anchor point plus the node's local_position, and the node's local_rotation and
// local_scale turn and scale about it, so code that animates nodes (press feedback, spinners)
// moves the widgets too.
//
// Put it first on its node: while drawing it pushes the node's transform for the node's other
// controllers and children, and pops it after them. Main thread only.

#include "engine/core/Controller.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Transform2D.hpp"
#include "engine/render/Types.hpp"

namespace engine::ui {

using render::Rect;
using render::Transform2D;
using render::Vec2;

class RectTransform : public core::Controller {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};

    static RectTransform* of(const core::Node& node) { return node.get<RectTransform>(); }

    // The node's rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    Vec2 rect_size() const;
    // From this node's space to its parent rectangle's space, and to design units.
    Transform2D local_transform() const;
    Transform2D world_transform() const;
    // The bounding box of the rectangle in design units.
    Rect world_rect() const;
    // The parent rectangle and the map from its space to design units.
    Rect parent_rect() const;
    Transform2D parent_world_transform() const;

    // Layout shorthands. place(): a fixed-size box whose pivot sits at `pos` from the anchor.
    RectTransform& place(Vec2 anchor, Vec2 pos, Vec2 box, Vec2 pivot_point = {0.5f, 0.5f});
    // stretch(): fills the parent, less the margins (left, top, right, bottom).
    RectTransform& stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    Vec2 position() const { return {node().local_position.x, node().local_position.y}; }
    void set_position(Vec2 p) {
        node().local_position.x = p.x;
        node().local_position.y = p.y;
    }

    // The same computation for a known parent rectangle (hit testing walks down with it).
    void compute(Rect parent, Rect& own, Transform2D& to_parent) const;

    void render(render::Canvas& canvas) override;
    void render_late(render::Canvas& canvas) override;

private:
    bool pushed_ = false;
};

// A new child carrying a RectTransform (first), placed by `place`.
core::Node& add_ui_node(core::Node& parent, std::string name);
// The nearest RectTransform above `node` (not `node`'s own), or nullptr.
RectTransform* parent_rect_transform(const core::Node& node);

}  // namespace engine::ui
