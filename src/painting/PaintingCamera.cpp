/*
 * Turns the zoom and pan into a transform for painting, and inverts that same transform to place
 * touches, so a touch lands where the paint shows.
 */
#include "painting/PaintingCamera.hpp"

#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"

float PaintingCamera::Zoom() const {
    if (orthographic) return orthographicSize > 0 ? restOrthographicSize / orthographicSize : 1;
    // Degrees times pi over 360 is half the angle in radians; a narrower field gives a larger
    // zoom.
    const float half = std::tan(fieldOfView * 3.14159265f / 360);
    return half > 0 ? std::tan(restFieldOfView * 3.14159265f / 360) / half : 1;
}

engine::render::Transform2D PaintingCamera::View() const {
    using engine::render::Transform2D;
    engine::render::Vec2 centre;
    if (auto* n = target.get())
        if (auto* rt = engine::ui::RectTransform::of(*n)) {
            const auto r = rt->rect();
            centre = {r.x + r.w / 2, r.y + r.h / 2};
        }
    const float k = Zoom();
    // Read from right to left: the panned centre moves to the origin, is scaled there, then goes
    // to the middle of the area.
    return Transform2D::translation(centre) * Transform2D::scaling(k, k) * Transform2D::translation((centre + position) * -1.0f);
}

engine::render::Vec2 PaintingCamera::ScreenToWorld(engine::render::Vec2 screen) const {
    engine::render::Transform2D world;
    if (auto* n = target.get())
        if (auto* rt = engine::ui::RectTransform::of(*n)) world = rt->world_transform();
    return (world * View()).inverse().apply(screen);
}

void PaintingCamera::ResetView() {
    orthographicSize = restOrthographicSize;
    fieldOfView = restFieldOfView;
    position = {};
}
