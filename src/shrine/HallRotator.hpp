#pragma once
// HallRotator: turns a hall about its vertical axis around Wisp while a walk button is held
// (`move`: -1, 0, 1), at `rotateSpeed` degrees a second, playing Wisp's walk and turning it to
// face its way. It sits on the hall's node; `hall` is the node it turns (its local rotation is
// the turn), `wispView` the node mirrored to face the walk. Main thread only.

#include "engine/core/Controller.hpp"

namespace engine::anim {
class Animator;
}
namespace engine::core {
class Node;
}

class HallRotator : public engine::core::Controller {
public:
    engine::core::Node* hall = nullptr;
    engine::core::Node* wispView = nullptr;
    engine::anim::Animator* animator = nullptr;
    float rotateSpeed = 20;
    bool facingRight = true;
    float move = 0;

    void MoveWispLeft() { move = -1; }
    void MoveWispRight() { move = 1; }
    void StopMoveAnim() { move = 0; }

    void update() override;
};
