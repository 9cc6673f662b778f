#pragma once
// WispShrineMovement: walks Wisp left and right through the shrine room while a walk button is
// held (`move`: -1 left, 0 stop, 1 right), turning it to face its way and holding it inside the
// room's bounds. It sits on Wisp's node, whose x is in room units (right is towards smaller
// x); `animator` is the Animator whose "Walk" flag plays the walk. Main thread only.

#include "engine/core/Controller.hpp"

namespace engine::anim {
class Animator;
}

class WispShrineMovement : public engine::core::Controller {
public:
    static constexpr float kLeftLimit = 0.12f;  // Wisp's x never passes this

    engine::anim::Animator* animator = nullptr;
    float moveSpeed = 0.2f;
    float rightMostPos = -2.2f;
    float leftMostPos = 0.1f;
    bool facingRight = true;
    float move = 0;

    void MoveWispLeft() { move = -1; }
    void MoveWispRight() { move = 1; }
    void StopMoveAnim() { move = 0; }

    void update() override;
    // One step of `dt` seconds (update() uses the frame time).
    void Step(float dt);
};
