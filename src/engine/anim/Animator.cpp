/*
 * Runs the clip state machine. Each advance fires at most one transition, moves the clocks on and
 * then rebuilds pose_ from the current clip, mixed with a source while a fade runs. That source is
 * either the previous clip, still running on its own clock, or a frozen copy of pose_; begin()
 * sets up one or the other, and advance() relies on it.
 */
#include "engine/anim/Animator.hpp"

#include "engine/core/Engine.hpp"

namespace engine::anim {

bool AnimCondition::holds(const AnimParameters& params) const {
    switch (kind) {
        case Kind::IntEquals: return params.get_integer(name) == value;
        case Kind::IntNotEquals: return params.get_integer(name) != value;
        case Kind::BoolIs: return params.get_bool(name) == (value != 0);
        case Kind::Trigger: return params.trigger_set(name);
    }
    return false;
}

int Animator::add_state(AnimClip clip) {
    states_.push_back(std::move(clip));
    if (current_ < 0) current_ = 0;
    return state_count() - 1;
}

void Animator::add_transition(AnimTransition transition) { transitions_.push_back(std::move(transition)); }

int Animator::state_index(const std::string& clip_name) const {
    for (int i = 0; i < state_count(); ++i)
        if (states_[i].name == clip_name) return i;
    return -1;
}

const std::string& Animator::current_clip_name() const {
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

bool Animator::transition_ready(const AnimTransition& t) const {
    // Refusing the current state as a target keeps an any-state transition from restarting its own
    // clip on each update while its conditions still hold.
    if (t.to < 0 || t.to >= state_count() || t.to == current_) return false;
    if (t.from != AnimTransition::kAnyState && t.from != current_) return false;
    if (t.exit_time) {
        const float length = states_[current_].duration > 0 ? states_[current_].duration : 1;
        // time_ is not wrapped for looping clips, so exit times above 1 work: a duration of 2 and
        // an exit_time of 1.5 wait until time_ reaches 3.
        if (time_ < *t.exit_time * length) return false;
    }
    for (const auto& c : t.conditions)
        if (!c.holds(params_)) return false;
    return true;
}

void Animator::begin(int state, float fade) {
    if (state < 0 || state >= state_count()) return;
    if (fade > 0 && current_ >= 0) {
        if (in_transition()) {
            // A fade cut short goes on from the mixed pose last shown, as neither of its two clips
            // alone would match it.
            frozen_ = pose_;
            previous_ = -1;
        } else {
            frozen_.reset();
            previous_ = current_;
            previous_time_ = time_;
        }
        fade_duration_ = fade;
    } else {
        frozen_.reset();
        previous_ = -1;
        fade_duration_ = 0;
    }
    fade_elapsed_ = 0;
    current_ = state;
    time_ = 0;
}

// The zero-length advance refreshes pose() at once; it also checks the transitions, so a ready one
// can fire within this call.
void Animator::play(int state, float fade) {
    begin(state, fade);
    advance(0);
}

void Animator::advance(float seconds) {
    if (current_ < 0) return;
    // Transitions are tried in the order they were added, and the first ready one wins.
    for (const auto& t : transitions_)
        if (transition_ready(t)) {
            // Only the transition that fires uses up its triggers; one still held back by another
            // condition leaves them set.
            for (const auto& c : t.conditions)
                if (c.kind == AnimCondition::Kind::Trigger) params_.reset_trigger(c.name);
            begin(t.to, t.fade);
            break;
        }
    time_ += seconds;
    previous_time_ += seconds;
    fade_elapsed_ += seconds;

    Pose now = states_[current_].evaluate(time_, params_);
    if (in_transition()) {
        const Pose from = frozen_ ? *frozen_ : states_[previous_].evaluate(previous_time_, params_);
        // Smoothstep keeps the start and end of a cross-fade free of visible jolts.
        float w = fade_elapsed_ / fade_duration_;
        // A quarter of the way through the fade, w goes from 0.25 to about 0.16.
        w = w * w * (3 - 2 * w);
        pose_ = Pose::blend(from, now, w);
    } else {
        frozen_.reset();
        previous_ = -1;
        pose_ = std::move(now);
    }
}

void Animator::update() { advance(engine().clock().delta_time()); }

}  // namespace engine::anim
