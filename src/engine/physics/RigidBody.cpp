/*
 * Builds a Box2D body from the controller's settings on first use and copies its motion back to
 * the node. Moving, pushing or starting the controller makes the body if a world is found; reading
 * the position does not. Lengths are divided by the world's scale on the way in and multiplied by
 * it on the way out. Once the body exists it decides the position, and the node is overwritten
 * from it.
 */
#include "engine/physics/RigidBody.hpp"

#include <numbers>

#include "engine/core/Node.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine::physics {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
}

// The settings are read once, here: changing the kind, size or density after the body exists does
// not alter it.
b2Body* RigidBody::body() {
    if (body_) return body_;
    PhysicsWorld* w = PhysicsWorld::Of(node());
    if (!w) return nullptr;
    world_ = w;
    const float k = w->units_per_metre();
    b2BodyDef def;
    def.type = kind == Kind::Static      ? b2_staticBody
               : kind == Kind::Kinematic ? b2_kinematicBody
                                         : b2_dynamicBody;
    const core::Vec3 p = node().world_position();
    def.position = {p.x / k, p.y / k};
    def.angle = node().local_rotation / kDegrees;
    def.gravityScale = gravity_scale;
    def.linearDamping = linear_damping;
    def.angularDamping = angular_damping;
    // A trigger area keeps watching however long nothing comes near it.
    def.allowSleep = !sensor;
    // The world's step and its contact listener cast this back to a RigidBody to find the
    // controller.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w->world().CreateBody(&def);

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fixture;
    if (shape == Shape::Circle) {
        circle.m_radius = width / 2 / k;
        fixture.shape = &circle;
    } else {
        // SetAsBox takes half extents: a width of 20 at 100 units per metre passes 0.1.
        box.SetAsBox(width / 2 / k, height / 2 / k);
        fixture.shape = &box;
    }
    fixture.density = density;
    fixture.friction = friction;
    fixture.isSensor = sensor;
    // Box2D never lets fixtures with the same negative group collide, so group 3 is stored as -3.
    // Zero leaves the ordinary category filter in charge.
    fixture.filter.groupIndex = static_cast<int16>(-collision_group);
    body_->CreateFixture(&fixture);
    return body_;
}

float RigidBody::x() const {
    if (body_ && world_) return body_->GetPosition().x * world_->units_per_metre();
    return node().world_position().x;
}

float RigidBody::y() const {
    if (body_ && world_) return body_->GetPosition().y * world_->units_per_metre();
    return node().world_position().y;
}

void RigidBody::set_position(float px, float py) {
    if (b2Body* b = body()) {
        b->SetTransform(world_->to_world(px, py), b->GetAngle());
        b->SetAwake(true);  // a moved body meets what it now touches at the next step
    }
    pull_from_body();
}

void RigidBody::set_velocity(float vx, float vy) {
    if (b2Body* b = body()) b->SetLinearVelocity(world_->to_world(vx, vy));
}

void RigidBody::apply_force(float fx, float fy) {
    if (b2Body* b = body()) b->ApplyForceToCenter({fx, fy}, true);
}

void RigidBody::start() {
    body();
}

void RigidBody::pull_from_body() {
    if (!body_ || !world_) return;
    // The node sits where the body is, whatever its parent's own offset.
    core::Node& n = node();
    // The parent's world position is subtracted to get a local one: a body at 300 under a parent
    // at 100 puts the node at 200.
    const core::Vec3 parent = n.parent() ? n.parent()->world_position() : core::Vec3{};
    n.local_position.x = x() - parent.x;
    n.local_position.y = y() - parent.y;
    n.local_rotation = body_->GetAngle() * kDegrees;
}

void RigidBody::TriggerEntered(RigidBody& other) {
    // Iterates over a copy, so a handler may add or remove listeners while the loop runs.
    const auto listeners = onTriggerEnter;
    for (const auto& l : listeners) l(other);
}

void RigidBody::release() {
    // The world may already be gone (it then freed every body itself).
    if (body_ && world_) world_->world().DestroyBody(body_);
    // Clearing the pointer makes a second release harmless, as when the destructor follows
    // on_destroy().
    body_ = nullptr;
}

void RigidBody::on_destroy() {
    release();
}

RigidBody::~RigidBody() {
    release();
}

}  // namespace engine::physics
