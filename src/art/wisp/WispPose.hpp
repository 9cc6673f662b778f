#pragma once
// WispPose: everything that moves on Wisp for one instant, read from an animator's pose.
// Every value is 0 at rest, so clips that blend in and out never bend Wisp out of shape.
// Plain data; the clips write it (through engine::anim::Pose) and the painter reads it.

#include "engine/anim/Pose.hpp"

namespace art {

struct WispPose {
    float breath = 0;      // -1 (out) .. 1 (in)
    float bob = 0;         // vertical lift of the whole figure, design units (negative is up)
    float blink = 0;       // 0 open .. 1 closed
    float calm = 0;        // 0 .. 1: softly lowered eyelids
    float tail = 0;        // degrees the whole tail swings (positive lifts it forward)
    // The wave that runs down the tail and the step cycle are given as sine and cosine parts
    // (amplitude times sin and cos of the phase), so cross-fading two clips blends them
    // smoothly instead of spinning through the phases in between.
    float tail_wave_s = 0, tail_wave_c = 0;  // degrees
    float step_s = 0, step_c = 0;            // -1 .. 1, already weighted by how much Wisp walks
    float sit = 0;         // 0 standing .. 1 sitting
    float head_tilt = 0;   // degrees
    float ear = 0;         // degrees of an ear twitch
    float glow = 0;        // -1 .. 1: the aura dims and swells
    float look = 0;        // -1 .. 1: where the eyes look along x

    static WispPose from(const engine::anim::Pose& pose);
    void write(engine::anim::Pose& pose) const;
};

}  // namespace art
