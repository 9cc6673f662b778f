#pragma once
// AnimClip: a procedural clip, a function of time (seconds since the clip began) and of the
// animator's parameters that writes pose values. Looping clips run for ever; a clip that does
// not loop holds its last pose from `duration` on. A value type; anyone may make one.

#include <functional>
#include <string>

#include "engine/anim/AnimParameters.hpp"
#include "engine/anim/Pose.hpp"

namespace engine::anim {

struct AnimClip {
    using Sampler = std::function<void(float time, const AnimParameters& params, Pose& out)>;

    std::string name;
    Sampler sample;
    float duration = 1;  // seconds; the length of one loop, or of the whole clip
    bool loop = true;

    // The clip's pose at `time`; non-looping clips stop at their end.
    Pose evaluate(float time, const AnimParameters& params) const;
};

}  // namespace engine::anim
