/*
 * Turns a time into a pose by letting the sampler fill an empty one.
 */
#include "engine/anim/AnimClip.hpp"

#include <algorithm>

namespace engine::anim {

Pose AnimClip::evaluate(float time, const AnimParameters& params) const {
    Pose pose;
    if (!sample) return pose;
    // The inner max keeps clamp's bounds in order when duration is negative; such a clip is
    // sampled at 0.
    if (!loop) time = std::clamp(time, 0.0f, std::max(duration, 0.0f));
    sample(time, params, pose);
    return pose;
}

}  // namespace engine::anim
