/*
 * Drives the guide by writing state numbers to an Animator. The idle loop alternates states 0 and
 * 6, each round starting the next through idle_. SetDestinationPoint picks a target and raises
 * isWalking; update then moves the node in a straight line until it arrives.
 */
#include "scenery/WispAnimator.hpp"

#include <cmath>

#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

engine::anim::Animator* WispAnimator::animator() const {
    return animator_ ? animator_ : node().get<engine::anim::Animator>();
}

void WispAnimator::SetState(int state) {
    // Kept even when there is no Animator to receive it.
    currentState = state;
    if (auto* a = animator()) a->set_integer(art::WispClips::kStateParameter, state);
}

void WispAnimator::start() {
    // A headless run is repeatable frame for frame, the guide's idle holds included.
    if (engine().headless() && !seeded_) seed(kHeadlessSeed);
    if (setIdleState) {
        playIdleAnim = true;
        idle_ = start_routine(IdleLoop());
    } else {
        SetState(currentState);
    }
}

void WispAnimator::on_disable() { SetState(0); }

float WispAnimator::Random(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

engine::core::Routine WispAnimator::IdleLoop() {
    if (!playIdleAnim) co_await engine::core::next_frame();
    SetState(0);
    co_await engine::core::wait(Random(2.0f, 4.0f));
    SetState(6);
    co_await engine::core::wait(Random(1.5f, 2.5f));
    // A fresh routine for the next round, so a long-running loop holds no growing state.
    idle_ = start_routine(IdleLoop());
}

void WispAnimator::StartIdleAnim() {
    playIdleAnim = true;
    idle_.stop();
    idle_ = start_routine(IdleLoop());
}

void WispAnimator::StopIdleAnim() {
    playIdleAnim = false;
    idle_.stop();
}

void WispAnimator::SetDestinationPoint() {
    // From point 1 the walk leads to 2, from 2 to 3; from any other point destPoint stays as it
    // was.
    if (currentPoint == 1)
        destPoint = 2;
    else if (currentPoint == 2)
        destPoint = 3;
    // Points count from 1, so an empty list refuses every walk.
    if (destPoint < 1 || destPoint > static_cast<int>(destinationPoints.size())) return;
    destination = destinationPoints[destPoint - 1];
    SetState(4);
    isWalking = true;
    if (auto* a = animator()) a->set_bool(art::WispClips::kWalkParameter, true);
}

void WispAnimator::update() {
    if (!isWalking) return;
    Vec3& pos = node().local_position;
    const Vec3 to = destination - pos;
    const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    const float step = walkSpeed * engine().clock().delta_time();
    // A nearly vertical walk keeps the old facing.
    if (auto* view = node().get<art::WispView>(); view && std::abs(to.x) > 1e-3f) view->facing = to.x > 0 ? 1 : -1;
    // At 220 units a second, a 0.02 s frame covers 4.4 units. With 3 left, the node lands on the
    // point instead of passing it, and the division below never meets a zero distance.
    if (distance <= step || distance < 1e-4f) {
        // Arrived: Wisp stands at the point it walked to.
        pos = destination;
        isWalking = false;
        currentPoint = destPoint;
        if (auto* a = animator()) a->set_bool(art::WispClips::kWalkParameter, false);
        SetState(3);
        return;
    }
    pos = pos + to * (step / distance);
}
