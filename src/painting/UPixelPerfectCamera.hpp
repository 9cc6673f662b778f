#pragma once
// UPixelPerfectCamera: on a painting camera, sets its orthographic size when it starts so one
// unit of the scene is `pixelsToUnits` screen pixels (half the screen height over that).
// Main thread only.

#include "engine/core/Controller.hpp"

class UPixelPerfectCamera : public engine::core::Controller {
public:
    float pixelsToUnits = 100;
    void start() override;
};
