#include "map/Rotator.hpp"

#include "engine/core/Engine.hpp"

void Rotator::on_enable() { _mDirection_Vector3 = {0, 0, -1}; }

void Rotator::update() {
    // A turn about the axis out of the screen; the node's angle grows clockwise.
    node().local_rotation -= _mDirection_Vector3.z * engine().clock().delta_time() * _mSpeed;
}
