/*
 * Builds a hanging chain of dynamic bodies, each hinged to the one above it. A plain string is
 * built as soon as start runs; a dynamic connector instead arms a trigger area, and the first
 * "Player" body to enter it sets off the same build. Both ways end in CreateRope, where
 * ropeCreated keeps a second call from adding another chain.
 */
#include "journal/BalloonString.hpp"

#include "engine/core/Node.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/RigidBody.hpp"

using engine::core::Node;
using engine::physics::HingeJoint;
using engine::physics::RigidBody;

void BalloonString::start() {
    if (isDynamicConnector) {
        if (dynamicCollisionArea) {
            dynamicCollisionArea->set_active(true);
            if (auto* area = dynamicCollisionArea->get<RigidBody>())
                area->onTriggerEnter.push_back([this](RigidBody& other) { OnTriggerEnter(other); });
        }
        return;
    }
    CreateRope();
}

void BalloonString::OnTriggerEnter(RigidBody& other) {
    if (!isDynamicConnector || !dynamicCollisionArea || !dynamicCollisionArea->active_self())
        return;
    if (other.tag != "Player") return;
    // The area is switched off before building, so the guard above turns away later contacts.
    dynamicCollisionArea->set_active(false);
    CreateRope();
}

// connectingPoint has to be set by now: without it the loop adds nothing, yet ropeCreated still
// becomes true and later calls return at once.
void BalloonString::CreateRope() {
    if (ropeCreated) return;
    RigidBody* previous = connectingPoint;
    const RigidBody defaults;
    const RigidBody& look = segmentTemplate ? *segmentTemplate : defaults;
    for (int i = 1; i <= segments && previous; ++i) {
        Node& segment = node().add_child("Segment" + std::to_string(i));
        // Each segment starts just below the body it hangs from.
        const float below = previous->height / 2 + look.height / 2;
        // A body 20 high above a segment 10 high gives 10 + 5 = 15 between centres, so their edges
        // meet. Subtracting the node's world position makes the offset local.
        segment.local_position = {previous->x() - node().world_position().x,
                                  previous->y() + below - node().world_position().y, 0};
        auto& body = segment.add<RigidBody>();
        body.kind = RigidBody::Kind::Dynamic;
        body.shape = look.shape;
        body.width = look.width;
        body.height = look.height;
        body.density = look.density;
        body.friction = look.friction;
        body.gravity_scale = look.gravity_scale;
        body.linear_damping = look.linear_damping;
        body.angular_damping = look.angular_damping;
        body.collision_group = look.collision_group;
        body.tag = look.tag;
        auto& hinge = segment.add<HingeJoint>();
        // y grows downward, so minus half the height puts the hinge at the segment's top edge.
        hinge.anchor_y = -look.height / 2;
        hinge.Connect(*previous);
        built_.push_back(&body);
        previous = &body;
    }
    ropeCreated = true;
}
