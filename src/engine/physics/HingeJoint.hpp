#pragma once
// HingeJoint: a Box2D revolute joint between its node's RigidBody and `connectedBody`, about
// a point `anchor` given in the node's body space (design units from the body's centre).
// Made by Connect (or on awake when the connected body is already set); Break takes it apart.
// Main thread only.

#include <box2d/box2d.h>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"

namespace engine::physics {

class RigidBody;

class HingeJoint : public core::Controller {
  public:
    float anchor_x = 0, anchor_y = 0;

    // Joins this node's body to `other` (dropping an earlier joint); false without bodies.
    bool Connect(RigidBody& other);
    void Break();
    bool connected() const;
    RigidBody* connectedBody() const { return connected_.get(); }

    void on_destroy() override;

  private:
    core::Ref<RigidBody> own_, connected_;
    b2Joint* joint_ = nullptr;
};

}  // namespace engine::physics
