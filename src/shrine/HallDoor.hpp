#pragma once
// The door of each Shrine hall: it slides shut when the hall opens and, when the user leaves,
// slides open and then takes them to the scene the Shrine named (the Shrine itself by
// default). Shared by the painting hall and the hall of enlightenment; main thread only.

namespace engine::core {
class Node;
}
class ActivityIndicator;

namespace HallDoor {

// One frame of the door's slide; `isClosing` and `isOpening` say which way it moves and are
// cleared when it arrives.
void Step(engine::core::Node* door, bool& isClosing, bool& isOpening, ActivityIndicator* activity);

}  // namespace HallDoor
