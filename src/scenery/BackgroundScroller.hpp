#pragma once
// BackgroundScroller: moves a background strip along its own x axis at a steady speed on the
// fixed physics step and puts it back at its start once it has reached the end, so the strip
// loops. The scene sets speed, endPosition and the start x. Main thread only.

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"

class BackgroundScroller : public engine::core::Controller {
public:
    float speed = 0;        // units per second along the strip's x axis
    float endPosition = 0;  // the local x at which the strip wraps
    engine::core::Vec3 startPosition;  // only x is configured; y and z come from the strip

    void start() override;
    void fixed_update() override;
};
