#pragma once
// CameraFollower: on the camera's node, trails the target's position plus an offset by a fixed
// fraction of the remaining distance each frame, with x kept between targetOffset and 0.1 so
// the view never leaves the scene's strip. The scene sets its fields. Main thread only.

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Vec3.hpp"

namespace engine::core {
class Node;
}

class CameraFollower : public engine::core::Controller {
public:
    static constexpr float kMaxX = 0.1f;

    float smoothSpeed = 0.125f;
    engine::core::Vec3 offset;
    float targetOffset = 0;  // the lowest x the camera may take
    engine::core::Ref<engine::core::Node> target;

    engine::core::Vec3 GetDestinationPos() const;

    void start() override;
    void late_update() override;
};
