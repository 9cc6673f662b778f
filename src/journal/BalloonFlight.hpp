#pragma once
// BalloonFlight: the release animation. Wisp holds the balloon's string for a moment, lets
// go (the hand's hinge breaks), and the balloon rises with its string until it has left the
// sky; then it calls the scene's JournalAnimationManager once. It draws the balloon, the
// string through its segments, and Wisp. Laid out by BuildJournalReleaseScene; main thread.

#include "engine/core/Controller.hpp"

namespace engine::physics {
class HingeJoint;
class RigidBody;
}  // namespace engine::physics

class BalloonString;
class JournalAnimationManager;

class BalloonFlight : public engine::core::Controller {
  public:
    engine::physics::RigidBody* balloon = nullptr;
    engine::physics::RigidBody* hand = nullptr;
    engine::physics::HingeJoint* grip = nullptr;  // on the hand, holding the string's end
    BalloonString* string = nullptr;
    JournalAnimationManager* animationManager = nullptr;

    static constexpr double kHoldSeconds = 2.5;
    static constexpr float kGoneAbove = -260;  // design units: the balloon has left the sky
    static constexpr double kLongestFlight = 14.0;

    bool released() const { return released_; }
    bool finished() const { return finished_; }

    void update() override;
    void render(engine::render::Canvas& canvas) override;

  private:
    double elapsed_ = 0;
    bool gripped_ = false;
    bool released_ = false;
    bool finished_ = false;
};
