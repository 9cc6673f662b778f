#include "scenery/CameraFollower.hpp"

#include "engine/core/Node.hpp"

namespace {
// Clamps like the engine's usual clamp even when the bounds cross: below the low bound gives
// the low bound, otherwise above the high bound gives the high bound.
float Clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

engine::core::Vec3 CameraFollower::GetDestinationPos() const {
    engine::core::Vec3 d = offset;
    if (auto* t = target.get()) d = t->world_position() + offset;
    d.x = Clamp(d.x, targetOffset, kMaxX);
    return d;
}

void CameraFollower::start() { node().local_position = GetDestinationPos(); }

void CameraFollower::late_update() {
    engine::core::Vec3& p = node().local_position;
    p = p + (GetDestinationPos() - p) * smoothSpeed;
}
