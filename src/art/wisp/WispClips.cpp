/*
 * Computes Wisp's poses from time with sums of sines, and wires them into an animator. Each pose
 * function fills a fresh WispPose, which clip() wraps as an AnimClip that writes it to the
 * engine's Pose; make() pairs each function with its name and duration. install() registers the
 * clips in enum order and adds the transitions, which refer to states by that same index, so enum
 * order, state index and "State" value must stay in step.
 */
#include "art/wisp/WispClips.hpp"

#include <algorithm>
#include <cmath>

#include "art/wisp/WispPose.hpp"

namespace art {

using engine::anim::AnimClip;
using engine::anim::AnimCondition;
using engine::anim::AnimParameters;
using engine::anim::AnimTransition;
using engine::anim::Pose;

namespace {

constexpr float kTau = 6.28318530718f;

// A blink: the lids close and open again in `length` seconds around `at`.
float blink_at(float t, float at, float length = 0.16f) {
    // Distance from the middle of the blink in half-lengths. With the default 0.16 s, 0.04 s away
    // gives 0.5 and a lid closed by 0.75; from 0.08 s on it is fully open.
    const float d = std::abs(t - at) / (length / 2);
    return d >= 1 ? 0 : 1 - d * d;
}

float breath(float t, float period, const AnimParameters& params) {
    // Switched off, breathing shrinks to a fifth rather than stopping; an unset parameter counts
    // as on.
    const float amount = params.get_bool(WispClips::kBreatheParameter, true) ? 1.0f : 0.2f;
    return amount * std::sin(t * kTau / period);
}

// Stores a sine and cosine pair so the painter can shift the phase along the tail: it combines
// them into amplitude * sin(phase - 2.4u), with u from root to tip, and the bend travels outwards.
void wave(WispPose& p, float amplitude, float phase) {
    p.tail_wave_s = amplitude * std::sin(phase);
    p.tail_wave_c = amplitude * std::cos(phase);
}

AnimClip clip(const char* name, float duration, void (*fn)(float, const AnimParameters&, WispPose&)) {
    return AnimClip{name, [fn](float t, const AnimParameters& params, Pose& out) {
                        // A new pose for each sample, so fields a function leaves unset keep their
                        // defaults and nothing carries over from the previous frame.
                        WispPose p;
                        fn(t, params, p);
                        p.write(out);
                    },
                    duration, true};
}

// Every loop lasts a whole number of its waves, so the loop point does not show.
void idle_blink(float t, const AnimParameters& params, WispPose& p) {
    t = std::fmod(t, 6.4f);
    p.breath = breath(t, 3.2f, params);
    p.glow = 0.4f * p.breath;
    // The last two blinks are 0.32 s apart and each lasts 0.16 s, so the lids open fully between
    // them: a double blink.
    p.blink = std::max({blink_at(t, 1.4f), blink_at(t, 4.3f), blink_at(t, 4.62f)});
    p.tail = 5 * std::sin(t * kTau / 3.2f);
    wave(p, 8, t * kTau / 3.2f);
    p.look = 0.25f * std::sin(t * kTau / 6.4f);
    p.head_tilt = 2 * std::sin(t * kTau / 6.4f);
}

void deep_breathe(float t, const AnimParameters& params, WispPose& p) {
    p.breath = 1.4f * breath(t, 4.0f, params);
    p.glow = 0.9f * std::sin(t * kTau / 4.0f);
    // Maps a breath of -1.4..1.4 to a bob of 0..-5. Negative is up, so the body rises as it
    // breathes in and never sinks below its rest height.
    p.bob = -2.5f * (p.breath + 1.4f) / 2.8f * 2;
    p.calm = 1;
    p.tail = 4 * std::sin(t * kTau / 4.0f);
    wave(p, 6, t * kTau / 4.0f);
    p.head_tilt = -3 + 1.5f * std::sin(t * kTau / 8.0f);
}

void move_tail(float t, const AnimParameters& params, WispPose& p) {
    p.breath = breath(t, 3.0f, params);
    p.glow = 0.3f * p.breath;
    const float ph = t * kTau / 1.5f;
    p.tail = 20 * std::sin(ph);
    // The bend starts 0.6 radians ahead of the swing but ends 0.6 - 2.4 = -1.8 at the tip, which
    // therefore trails the root.
    wave(p, 26, ph * 1.0f + 0.6f);
    p.look = -0.5f;
    p.head_tilt = -5 + 2 * std::sin(ph);
    p.ear = 4 * std::sin(ph * 2);
    p.blink = blink_at(std::fmod(t, 3.0f), 2.2f);
}

void stand(float t, const AnimParameters& params, WispPose& p) {
    p.breath = breath(t, 3.0f, params);
    p.glow = 0.3f * p.breath;
    p.ear = 6;
    p.head_tilt = 3 * std::sin(t * kTau / 6.0f);
    p.look = 0.4f;
    p.tail = 8 + 3 * std::sin(t * kTau / 3.0f);
    wave(p, 6, t * kTau / 3.0f);
    p.blink = blink_at(std::fmod(t, 6.0f), 3.6f);
}

void walk(float t, const AnimParameters& params, WispPose& p) {
    const float ph = t * kTau * 1.6f;  // steps a second
    // The painter swings the feet by step_s and lifts them by step_c, so both must come from the
    // same phase for a paw to be raised while it moves forward.
    p.step_s = std::sin(ph);
    p.step_c = std::cos(ph);
    // The absolute value lifts the body twice per cycle, highest when the legs are furthest apart.
    p.bob = -3.5f * std::abs(std::sin(ph));
    p.breath = 0.5f * breath(t, 1.25f, params);
    p.tail = 10 + 6 * std::sin(ph);
    wave(p, 14, ph);
    p.head_tilt = 1.5f * std::sin(ph * 2);
    p.ear = -3;
    p.look = 0.6f;
    p.blink = blink_at(std::fmod(t, 5.0f), 2.5f);
}

void sit(float t, const AnimParameters& params, WispPose& p) {
    p.sit = 1;
    p.breath = breath(t, 3.6f, params);
    p.glow = 0.35f * p.breath;
    p.tail = 6 + 4 * std::sin(t * kTau / 3.6f);
    wave(p, 5, t * kTau / 3.6f);
    p.head_tilt = 7 + 2 * std::sin(t * kTau / 7.2f);
    // Lowers the lids slightly: the painter opens the eyes to 1 - 0.45 * 0.25, about 0.89.
    p.calm = 0.25f;
    p.blink = blink_at(std::fmod(t, 7.2f), 5.0f, 0.22f);
}

void tail_swish(float t, const AnimParameters& params, WispPose& p) {
    const float ph = t * kTau / 1.0f;
    p.breath = breath(t, 2.0f, params);
    p.glow = 0.5f + 0.3f * std::sin(ph);
    p.tail = 16 + 24 * std::sin(ph);
    wave(p, 34, ph + 1.0f);
    // Clamping at zero raises the ears, and the body below, only during the positive half of the
    // swish; they rest during the other half.
    p.ear = 8 * std::max(0.0f, std::sin(ph));
    p.head_tilt = 4 * std::sin(ph - 0.5f);
    p.look = -0.3f;
    p.bob = -2 * std::max(0.0f, std::sin(ph));
}

}  // namespace

AnimClip WispClips::make(WispClip which) {
    switch (which) {
        case WispClip::Blink: return clip("Blink", 6.4f, idle_blink);
        case WispClip::Breathe: return clip("Breathe", 4.0f, deep_breathe);
        case WispClip::MoveTail: return clip("MoveTail", 1.5f, move_tail);
        case WispClip::Stand: return clip("Stand", 6.0f, stand);
        case WispClip::Walk: return clip("Walk", 1 / 1.6f, walk);
        case WispClip::Sit: return clip("Sit", 7.2f, sit);
        case WispClip::TailSwish: return clip("TailSwish", 1.0f, tail_swish);
        case WispClip::Count: break;
    }
    // Count and values outside the enum fall back to the idle clip, so the caller still gets a
    // playable one.
    return clip("Blink", 6.4f, idle_blink);
}

void WispClips::install(engine::anim::Animator& animator) {
    // Needs an animator without states, since the transitions below use the enum values as state
    // indices.
    for (int i = 0; i < static_cast<int>(WispClip::Count); ++i) animator.add_state(make(static_cast<WispClip>(i)));
    animator.set_bool(kBreatheParameter, true);
    const int walk_state = static_cast<int>(WispClip::Walk);
    // Walking wins while "Walk" is on; otherwise "State" chooses.
    animator.add_transition({.to = walk_state, .conditions = {AnimCondition::bool_is(kWalkParameter, true)}, .fade = kFade});
    for (int s = 0; s < static_cast<int>(WispClip::Count); ++s) {
        std::vector<AnimCondition> when{AnimCondition::int_equals(kStateParameter, s)};
        // Without this, "Walk" on with "State" 5 would match both walking and sitting. Walking
        // itself is exempt, so "State" 4 selects it even with "Walk" off.
        if (s != walk_state) when.push_back(AnimCondition::bool_is(kWalkParameter, false));
        animator.add_transition({.to = s, .conditions = std::move(when), .fade = kFade});
    }
}

}  // namespace art
