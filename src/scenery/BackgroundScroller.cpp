#include "scenery/BackgroundScroller.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

void BackgroundScroller::start() {
    const auto& p = node().local_position;
    startPosition = {startPosition.x, p.y, p.z};
}

void BackgroundScroller::fixed_update() {
    auto& p = node().local_position;
    // Along the strip's own x axis: its rotation turns the direction of travel.
    const float distance = speed * static_cast<float>(engine().clock().fixed_delta_time());
    const float radians = node().local_rotation * 3.14159265358979f / 180.0f;
    p.x += std::cos(radians) * distance;
    p.y += std::sin(radians) * distance;
    // "Beyond" the end is in the direction of travel.
    const bool past = speed >= 0 ? p.x >= endPosition : p.x <= endPosition;
    if (past) p = startPosition;
}
