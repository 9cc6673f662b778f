/*
 * Moves one node along x by the held direction, flips it by mirroring its x scale, and at either
 * bound sets the speed to zero and pushes it back in.
 */
#include "shrine/WispShrineMovement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

void WispShrineMovement::update() { Step(engine().clock().delta_time()); }

void WispShrineMovement::Step(float dt) {
    auto& at = node().local_position;
    if (move != 0) {
        if (animator) animator->set_bool("Walk", true);
        // A positive `move` lowers x: at speed 0.2 and dt 0.5, x falls by 0.1.
        at.x += (move > 0 ? -moveSpeed : moveSpeed) * dt;
        at.x = std::clamp(at.x, rightMostPos, kLeftLimit);
    }
    if ((move > 0 && !facingRight) || (move < 0 && facingRight)) {
        facingRight = !facingRight;
        node().local_scale.x = -node().local_scale.x;
    } else if (move == 0 && animator) {
        animator->set_bool("Walk", false);
    }
    if (at.x >= leftMostPos) {
        moveSpeed = 0;
        at.x -= dt;
    } else if (at.x <= rightMostPos) {
        moveSpeed = 0;
        at.x += dt;
    } else {
        moveSpeed = 0.2f;
    }
}
