/*
 * Turns the hall by rotateSpeed times the frame time while move is nonzero, and mirrors the Wisp
 * node only when the direction changes.
 */
#include "shrine/HallRotator.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

void HallRotator::update() {
    const float dt = engine().clock().delta_time();
    if (move != 0) {
        if (hall) hall->local_rotation += (move > 0 ? rotateSpeed : -rotateSpeed) * dt;
        if (animator) animator->set_bool("Walk", true);
    }
    // facingRight has to agree with the node's starting scale, because the flip just negates it.
    if ((move > 0 && !facingRight) || (move < 0 && facingRight)) {
        facingRight = !facingRight;
        if (wispView) wispView->local_scale.x = -wispView->local_scale.x;
    } else if (move == 0 && animator) {
        animator->set_bool("Walk", false);
    }
}
