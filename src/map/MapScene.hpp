#pragma once
// Lays out the world map ("MapScene") on a fresh scene root: the painted valley, one icon per
// module with its name plate and attention particles, Wisp idling by the path, the top bar
// (settings, sound switch, sign-out), the welcome and unlock panels, the disclaimer and the
// overlay, and the shared pop-up and busy indicator; then the two controllers that run it.

namespace engine::core {
class Node;
}

void BuildMapScene(engine::core::Node& root);
