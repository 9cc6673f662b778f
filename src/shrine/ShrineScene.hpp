#pragma once
// Lays out the shrine screen ("ShrineModule") on a fresh scene root: the room with its doors,
// the fox statue and the drifting floor mist, Wisp and the camera that trails it, the walk
// buttons, the door controls, the tutorial, the loading panel of the painting downloads, the
// shared pop-up and busy indicator; then ShrineUIManager and ShrineAPIManager that run them.

namespace engine::core {
class Node;
}

void BuildShrineScene(engine::core::Node& root);
