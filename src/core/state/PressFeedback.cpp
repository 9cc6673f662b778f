/*
 * Resizes a button by adding to its current scale, so each Down() needs one Up() with the same
 * step or the size drifts.
 */
#include "core/state/PressFeedback.hpp"

#include "engine/core/Node.hpp"

namespace PressFeedback {

void Down(engine::core::Node* button, float step) {
    if (!button) return;
    button->local_scale.x -= step;
    button->local_scale.y -= step;
    button->local_scale.z -= step;
    if (playClick) playClick();
}

void Up(engine::core::Node* button, float step) {
    if (!button) return;
    button->local_scale.x += step;
    button->local_scale.y += step;
    button->local_scale.z += step;
}

}  // namespace PressFeedback
