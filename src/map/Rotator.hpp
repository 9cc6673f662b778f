#pragma once
// Rotator: turns its node every frame by _mDirection_Vector3 x (frame duration) x _mSpeed
// degrees. The direction is set to (0, 0, -1) when it is enabled: clockwise on screen.

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"

class Rotator : public engine::core::Controller {
public:
    engine::core::Vec3 _mDirection_Vector3{0, 0, -1};
    float _mSpeed = 90;

    void on_enable() override;
    void update() override;
};
