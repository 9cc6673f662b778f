#pragma once
// PaintingCamera: the camera of the painting. It looks at the drawing area (`target`, a node
// with a RectTransform) and decides how much of it shows: an orthographic size (or a field
// of view) against its rest value gives the zoom, `position` the pan in the area's units. The
// drawing area paints through View(); the drawing tool places touches with ScreenToWorld.
// PinchZoomCamera and UPixelPerfectCamera change it. Main thread only.

#include "engine/core/Controller.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Transform2D.hpp"

class PaintingCamera : public engine::core::Controller {
public:
    bool orthographic = true;
    float orthographicSize = 5.4f;
    float fieldOfView = 60;
    float restOrthographicSize = 5.4f;  // the size at which the area shows whole, one to one
    float restFieldOfView = 60;
    engine::render::Vec2 position;  // the pan, in the area's units
    engine::core::Ref<engine::core::Node> target;

    // How many times larger than at rest the painting shows.
    float Zoom() const;
    // From the area's own units to the units it is painted in (its RectTransform's space).
    engine::render::Transform2D View() const;
    // A design point on screen to the area's own units.
    engine::render::Vec2 ScreenToWorld(engine::render::Vec2 screen) const;
    // Back to the whole painting, one to one.
    void ResetView();
};
