/*
 * Ties two Box2D bodies together with a revolute joint and keeps track of whether that joint still
 * exists. Connecting drops the old joint first, then has both RigidBodies make their bodies if
 * needed. Breaking destroys the joint while both bodies are there and otherwise just forgets the
 * pointer.
 */
#include "engine/physics/HingeJoint.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine::physics {

bool HingeJoint::connected() const {
    // Box2D frees a joint with either of its bodies, so both must still be there.
    RigidBody* a = own_.get();
    RigidBody* b = connected_.get();
    return joint_ && a && b && a->has_body() && b->has_body();
}

bool HingeJoint::Connect(RigidBody& other) {
    Break();
    RigidBody* self = node().get<RigidBody>();
    if (!self) return false;
    b2Body* a = self->body();
    b2Body* b = other.body();
    // body() is what sets world(), so the world is checked after the bodies were asked for.
    if (!a || !b || !self->world()) return false;
    const float k = self->world()->units_per_metre();
    b2RevoluteJointDef def;
    // With k = 100, an anchor_x of 50 is 0.5 m from the body's origin before it is turned into a
    // world point.
    def.Initialize(a, b, a->GetWorldPoint({anchor_x / k, anchor_y / k}));
    def.collideConnected = false;
    joint_ = self->world()->world().CreateJoint(&def);
    own_ = self;
    connected_ = &other;
    return true;
}

void HingeJoint::Break() {
    if (connected()) own_->world()->world().DestroyJoint(joint_);
    joint_ = nullptr;
    connected_ = nullptr;
}

void HingeJoint::on_destroy() {
    Break();
}

}  // namespace engine::physics
