#pragma once
// Animator: a state machine of procedural clips on a node. Game code sets named parameters
// (integers such as "State", booleans such as "Breathe" and "Walk", triggers); transitions
// whose conditions hold move to another clip, cross-fading from the pose that was showing.
// Views on the same node read pose() when they draw. Main thread only.
//
//     auto& anim = node.add<Animator>();
//     int idle = anim.add_state(idle_clip), walk = anim.add_state(walk_clip);
//     anim.add_transition({.to = walk, .conditions = {AnimCondition::bool_is("Walk", true)}});
//     anim.set_bool("Walk", true);   // the next update starts a 0.25 s cross-fade to walk

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.hpp"
#include "engine/anim/AnimParameters.hpp"
#include "engine/anim/Pose.hpp"
#include "engine/core/Controller.hpp"

namespace engine::anim {

struct AnimCondition {
    enum class Kind { IntEquals, IntNotEquals, BoolIs, Trigger };
    Kind kind = Kind::IntEquals;
    std::string name;
    int value = 0;  // the integer compared, or 1/0 for a boolean

    static AnimCondition int_equals(std::string name, int v) { return {Kind::IntEquals, std::move(name), v}; }
    static AnimCondition int_not_equals(std::string name, int v) {
        return {Kind::IntNotEquals, std::move(name), v};
    }
    static AnimCondition bool_is(std::string name, bool v) { return {Kind::BoolIs, std::move(name), v ? 1 : 0}; }
    static AnimCondition trigger(std::string name) { return {Kind::Trigger, std::move(name), 0}; }
    bool holds(const AnimParameters& params) const;
};

struct AnimTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state index, or any state
    int to = 0;
    std::vector<AnimCondition> conditions;  // all must hold; none: only exit_time decides
    float fade = 0.25f;                     // seconds of cross-fade
    // When set, the transition waits until the source clip has played this many of its
    // durations (1 = one full loop).
    std::optional<float> exit_time;
};

class Animator : public core::Controller {
public:
    // Adds a state playing `clip`; the first state added is where the animator begins.
    int add_state(AnimClip clip);
    void add_transition(AnimTransition transition);
    int state_count() const { return static_cast<int>(states_.size()); }
    int state_index(const std::string& clip_name) const;  // -1 when absent
    const AnimClip& clip(int state) const { return states_[state]; }

    AnimParameters& parameters() { return params_; }
    const AnimParameters& parameters() const { return params_; }
    void set_integer(const std::string& name, int value) { params_.set_integer(name, value); }
    int get_integer(const std::string& name) const { return params_.get_integer(name); }
    void set_bool(const std::string& name, bool value) { params_.set_bool(name, value); }
    bool get_bool(const std::string& name) const { return params_.get_bool(name); }
    void set_trigger(const std::string& name) { params_.set_trigger(name); }

    // Goes to `state` now, cross-fading over `fade` seconds (0: a cut).
    void play(int state, float fade = 0);

    int current_state() const { return current_; }
    const std::string& current_clip_name() const;
    float state_time() const { return time_; }
    bool in_transition() const { return fade_duration_ > 0 && fade_elapsed_ < fade_duration_; }
    // The pose after the last advance: the current clip, blended with the one it fades from.
    const Pose& pose() const { return pose_; }

    // Moves the machine on by `seconds`: transitions first, then time, then the pose.
    void advance(float seconds);

    void start() override { advance(0); }
    void update() override;

private:
    bool transition_ready(const AnimTransition& t) const;
    void begin(int state, float fade);

    std::vector<AnimClip> states_;
    std::vector<AnimTransition> transitions_;
    AnimParameters params_;
    int current_ = -1;
    float time_ = 0;
    // The cross-fade source: a clip that keeps running, or a frozen pose when a transition
    // interrupted another one.
    int previous_ = -1;
    float previous_time_ = 0;
    std::optional<Pose> frozen_;
    float fade_elapsed_ = 0, fade_duration_ = 0;
    Pose pose_;
};

}  // namespace engine::anim
