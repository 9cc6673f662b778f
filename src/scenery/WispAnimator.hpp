#pragma once
// WispAnimator: the guide's behaviour on the Wisp's view. It owns the idle loop (blinking,
// then a tail swish, for ever, with random holds on the virtual clock) and the walks between
// the scene's destination points, and it sets the "State" of the Animator on the same node.
// Screen controls and the meditation tips call its operations. Main thread only.

#include <random>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"

namespace engine::anim {
class Animator;
}

class WispAnimator : public engine::core::Controller {
public:
    using Vec3 = engine::core::Vec3;

    bool playIdleAnim = false;
    int currentState = 0;
    bool setIdleState = false;
    std::vector<Vec3> destinationPoints;  // numbered from 1
    int currentPoint = 1;
    int destPoint = 1;
    Vec3 destination;
    bool isWalking = false;
    // How fast a walk covers the ground, in the scene's units per second.
    float walkSpeed = 220;

    void SetState(int state);
    void Blink() { SetState(0); }
    void Breathe() { SetState(1); }
    void MoveTail() { SetState(2); }
    void Stand() { SetState(3); }
    void Walk() { SetState(4); }
    void Sit() { SetState(5); }
    void TailSwish() { SetState(6); }
    void StartIdleAnim();
    void StopIdleAnim();
    void SetDestinationPoint();

    // The state machine the operations drive; the Animator on this node unless set.
    engine::anim::Animator* animator() const;
    void set_animator(engine::anim::Animator* animator) { animator_ = animator; }
    // Makes the random holds of the idle loop repeatable (tests, screenshots).
    void seed(unsigned value) {
        rng_.seed(value);
        seeded_ = true;
    }
    static constexpr unsigned kHeadlessSeed = 20261224;

    void start() override;
    void update() override;
    void on_disable() override;

private:
    engine::core::Routine IdleLoop();
    float Random(float lo, float hi);

    engine::anim::Animator* animator_ = nullptr;
    engine::core::RoutineHandle idle_;
    std::mt19937 rng_{std::random_device{}()};
    bool seeded_ = false;
};
