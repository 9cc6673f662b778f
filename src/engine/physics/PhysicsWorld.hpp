#pragma once
// PhysicsWorld: one Box2D world for the bodies of a scene, on a node above them. It owns the
// b2World, steps it at every fixed step, and hands trigger contacts to the sensor's RigidBody
// once the step is over (so handlers may create or destroy bodies). Positions are in design
// units with y down; Box2D works in metres, `units_per_metre` of them. Main thread only.

#include <box2d/box2d.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"

namespace engine::physics {

class RigidBody;

class PhysicsWorld : public core::Controller {
  public:
    explicit PhysicsWorld(b2Vec2 gravity = {0, 9.8f}, float units_per_metre = 100);
    ~PhysicsWorld() override;

    // The nearest world on `node` or above it, or nullptr.
    static PhysicsWorld* Of(const core::Node& node);

    b2World& world() { return *world_; }
    float units_per_metre() const { return units_per_metre_; }
    b2Vec2 to_world(float x, float y) const { return {x / units_per_metre_, y / units_per_metre_}; }

    // One fixed step, then the trigger contacts it found.
    void step(float seconds);
    void fixed_update() override;

    int steps() const { return steps_; }

  private:
    class Contacts;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Contacts> contacts_;
    float units_per_metre_;
    int steps_ = 0;
};

}  // namespace engine::physics
