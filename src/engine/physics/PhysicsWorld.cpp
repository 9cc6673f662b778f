#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine::physics {

namespace {

RigidBody* OwnerOf(b2Fixture* fixture) {
    return reinterpret_cast<RigidBody*>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

// Remembers each contact that touches a sensor; the world hands them out after the step.
class PhysicsWorld::Contacts : public b2ContactListener {
  public:
    struct Touch {
        core::Ref<RigidBody> trigger, other;
    };
    std::vector<Touch> pending;

    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        RigidBody* ra = OwnerOf(a);
        RigidBody* rb = OwnerOf(b);
        if (!ra || !rb) return;
        if (a->IsSensor()) pending.push_back({core::Ref<RigidBody>(ra), core::Ref<RigidBody>(rb)});
        if (b->IsSensor()) pending.push_back({core::Ref<RigidBody>(rb), core::Ref<RigidBody>(ra)});
    }
};

PhysicsWorld::PhysicsWorld(b2Vec2 gravity, float units_per_metre)
    : world_(std::make_unique<b2World>(gravity)),
      contacts_(std::make_unique<Contacts>()),
      units_per_metre_(units_per_metre) {
    world_->SetContactListener(contacts_.get());
}

// Bodies on nodes below go first (their controllers release their Box2D objects), so the
// world outlives every body and joint made in it.
PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

PhysicsWorld* PhysicsWorld::Of(const core::Node& node) {
    for (const core::Node* at = &node; at; at = at->parent())
        if (auto* w = at->get<PhysicsWorld>()) return w;
    return nullptr;
}

void PhysicsWorld::step(float seconds) {
    world_->Step(seconds, 8, 3);
    ++steps_;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (auto* owner = reinterpret_cast<RigidBody*>(b->GetUserData().pointer))
            owner->pull_from_body();
    auto touches = std::move(contacts_->pending);
    contacts_->pending.clear();
    for (auto& t : touches)
        if (t.trigger && t.other) t.trigger->TriggerEntered(*t.other.get());
}

void PhysicsWorld::fixed_update() {
    step(static_cast<float>(engine().clock().fixed_delta_time()));
}

}  // namespace engine::physics
