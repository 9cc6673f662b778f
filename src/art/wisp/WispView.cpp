/*
 * Gathers what the painter needs afresh for each render: place, scale and clock from the node and
 * engine, pose from the Animator. Nothing is cached, so changes to the public fields show at the
 * next draw.
 */
#include "art/wisp/WispView.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace art {

WispPose WispView::current_pose() const {
    if (auto* animator = node().get<engine::anim::Animator>()) return WispPose::from(animator->pose());
    return {};
}

WispLook WispView::current_look() const {
    const auto p = node().world_position();
    const auto s = node().world_scale();
    // Only the node's x scale counts.
    return {.feet = {p.x, p.y}, .scale = scale * s.x, .facing = facing, .palette = palette,
            .time = static_cast<float>(engine().clock().time())};
}

void WispView::render(engine::render::Canvas& canvas) { WispPainter::draw(canvas, current_look(), current_pose()); }

}  // namespace art
