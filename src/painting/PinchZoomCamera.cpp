/*
 * Each update applies the frame's touches, empties them and then walks the input events for a
 * right-button drag. Pinch and wheel both end in ApplyZoomChange, where a positive change widens
 * the view, and every zoom or pan finishes by clamping the position.
 */
#include "painting/PinchZoomCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "painting/PaintingCamera.hpp"

void PinchZoomCamera::start() {
    if (!camera) camera = node().get<PaintingCamera>();
}

void PinchZoomCamera::ClampPan() {
    // Each minimum must not exceed its maximum, as std::clamp is undefined otherwise.
    camera->position.x = std::clamp(camera->position.x, panLimitMin.x, panLimitMax.x);
    camera->position.y = std::clamp(camera->position.y, panLimitMin.y, panLimitMax.y);
}

void PinchZoomCamera::ApplyZoomChange(float change) {
    if (!camera || !zoom) return;
    // At the default speed of 0.5 a change of 20 adds 10 to the size, so 60 becomes 70 and 95
    // stops at 100.
    if (camera->orthographic)
        camera->orthographicSize = std::clamp(camera->orthographicSize + change * orthoZoomSpeed, minOrthoZoom, maxOrthoZoom);
    else
        camera->fieldOfView =
            std::clamp(camera->fieldOfView + change * perspectiveZoomSpeed, minPerpectiveZoom, maxPerpectiveZoom);
    ClampPan();
}

void PinchZoomCamera::ApplyTouches(const std::vector<Touch>& t, float frameSeconds) {
    if (!camera) return;
    if (pan && t.size() == 1) {
        camera->position = camera->position - t[0].deltaPosition * frameSeconds;
        ClampPan();
    } else if (zoom && t.size() == 2) {
        // Taking off each finger's movement gives its place one frame ago. Fingers 200 apart
        // before and 180 now give a change of 20, which zooms out.
        const Vec2 a0 = t[0].position - t[0].deltaPosition, b0 = t[1].position - t[1].deltaPosition;
        const float before = std::hypot(a0.x - b0.x, a0.y - b0.y);
        const float now = std::hypot(t[0].position.x - t[1].position.x, t[0].position.y - t[1].position.y);
        ApplyZoomChange(before - now);
    }
}

void PinchZoomCamera::OnWheel(Vec2 wheel) { ApplyZoomChange(-wheel.y * wheelStep); }

void PinchZoomCamera::ApplyMouseDrag(Vec2 delta) {
    if (!camera || !pan) return;
    // Dividing by the zoom keeps the painting under the pointer: at zoom 2 a drag of 10 moves the
    // camera by 5.
    camera->position = camera->position - delta * (1 / camera->Zoom());
    ClampPan();
}

void PinchZoomCamera::update() {
    if (!camera) return;
    ApplyTouches(touches, static_cast<float>(engine().clock().delta_time()));
    // Emptied after use, so a frame without new touches does not repeat the last ones.
    touches.clear();
    for (const auto& e : engine().frame_input()) {
        using engine::render::InputKind;
        // The place is tested only at the press; a drag that has begun goes on outside the area
        // until the button is released.
        if (e.kind == InputKind::PointerDown && e.button == 3 && (!acceptsDragAt || acceptsDragAt(e.position))) {
            dragging_ = true;
            last_ = e.position;
        } else if (e.kind == InputKind::PointerMove && dragging_) {
            ApplyMouseDrag(e.position - last_);
            last_ = e.position;
        } else if (e.kind == InputKind::PointerUp && e.button == 3) {
            dragging_ = false;
        }
    }
}
