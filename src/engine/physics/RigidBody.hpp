#pragma once
// RigidBody: a Box2D body for its node, made in the nearest PhysicsWorld above the node the
// first time it is needed (start, or a joint that asks for it), so the settings made after
// adding the controller count. The node follows the body
// after every step (position in design units, rotation in degrees). A body may carry a
// `tag` ("Player") and be a trigger area (`sensor`): bodies that enter it are handed to
// `onTriggerEnter`. The body is released with the controller. Main thread only.

#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"

namespace engine::physics {

class PhysicsWorld;

class RigidBody : public core::Controller {
  public:
    enum class Kind { Static, Kinematic, Dynamic };
    enum class Shape { Box, Circle };

    Kind kind = Kind::Dynamic;
    Shape shape = Shape::Box;
    float width = 20, height = 20;  // design units; a circle's diameter is `width`
    float density = 1;
    float friction = 0.3f;
    float gravity_scale = 1;
    float linear_damping = 0;
    float angular_damping = 0;
    bool sensor = false;
    // Bodies of one non-zero group never collide with each other (a rope's segments).
    int collision_group = 0;
    std::string tag;

    std::vector<std::function<void(RigidBody& other)>> onTriggerEnter;

    // The body, made on first use; nullptr when no world is above the node.
    b2Body* body();
    bool has_body() const { return body_ != nullptr; }
    PhysicsWorld* world() const { return world_.get(); }

    // Design-unit position of the body's centre (the node's while no body exists).
    float x() const;
    float y() const;
    void set_position(float x, float y);
    void set_velocity(float vx, float vy);
    void apply_force(float fx, float fy);  // newtons, at the centre

    void start() override;
    void on_destroy() override;
    ~RigidBody() override;

    // Called by the world: after a step, and for a body that entered this trigger.
    void pull_from_body();
    void TriggerEntered(RigidBody& other);

  private:
    void release();
    core::Ref<PhysicsWorld> world_;
    b2Body* body_ = nullptr;
};

}  // namespace engine::physics
