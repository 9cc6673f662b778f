#pragma once
// PinchZoomCamera: zooms and pans the painting camera on its node. On a phone one finger pans
// and two fingers pinch (`touches`, filled by the platform's touch source each frame); on a
// desktop the mouse wheel over the painting zooms (OnWheel, from the drawing area) and a drag
// with the right button pans. Sizes and pan are kept within the limits set in the scene.
// Main thread only.

#include <functional>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"

class PaintingCamera;

class PinchZoomCamera : public engine::core::Controller {
public:
    using Vec2 = engine::render::Vec2;
    struct Touch {
        Vec2 position;
        Vec2 deltaPosition;  // movement since the last frame
    };

    bool pan = true;
    bool zoom = true;
    float orthoZoomSpeed = 0.5f;
    float perspectiveZoomSpeed = 0.5f;
    float minOrthoZoom = 10, maxOrthoZoom = 100;
    float minPerpectiveZoom = 10, maxPerpectiveZoom = 100;
    Vec2 panLimitMin, panLimitMax;
    // One wheel step counts as the fingers closing by this many design units.
    float wheelStep = 40;
    std::vector<Touch> touches;
    PaintingCamera* camera = nullptr;  // the camera on the same node when not set
    // Where a right-button drag may begin (the scene: over the painting); anywhere when unset.
    std::function<bool(Vec2)> acceptsDragAt;

    // One frame of touches, as the update runs it.
    void ApplyTouches(const std::vector<Touch>& frameTouches, float frameSeconds);
    // The fingers' distance grew smaller by `change` (negative: they moved apart).
    void ApplyZoomChange(float change);
    void OnWheel(Vec2 wheel);
    // The right button dragged by `delta` design units: the painting follows the pointer.
    void ApplyMouseDrag(Vec2 delta);
    // Whether a right-button drag is under way.
    bool Dragging() const { return dragging_; }

    void start() override;
    void update() override;

private:
    void ClampPan();
    bool dragging_ = false;
    Vec2 last_;
};
