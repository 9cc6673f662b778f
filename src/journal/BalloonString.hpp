#pragma once
// BalloonString: the balloon's string, built once as a chain of hinge-jointed segments in the
// scene's physics world. The first segment hangs from `connectingPoint`; each later one from
// the segment before it. The segments are children of the string's node named "Segment1",
// "Segment2", ... and copy the body settings of `segmentTemplate`. With `isDynamicConnector`
// set the string waits until a body tagged "Player" enters `dynamicCollisionArea`. The release
// scene lays it out; main thread only.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"

namespace engine::physics {
class RigidBody;
}

class BalloonString : public engine::core::Controller {
  public:
    engine::physics::RigidBody* connectingPoint = nullptr;
    engine::physics::RigidBody* segmentTemplate = nullptr;  // a hidden body, copied per segment
    engine::core::Node* dynamicCollisionArea = nullptr;     // carries a sensor RigidBody
    bool isDynamicConnector = false;
    bool ropeCreated = false;
    int segments = 0;

    void CreateRope();
    // The segments built so far, top to bottom.
    const std::vector<engine::physics::RigidBody*>& Segments() const { return built_; }

    void start() override;

  private:
    void OnTriggerEnter(engine::physics::RigidBody& other);
    std::vector<engine::physics::RigidBody*> built_;
};
