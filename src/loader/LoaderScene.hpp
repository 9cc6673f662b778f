#pragma once
// The loader scene: the replay's controllers and what the user sees while it runs: a calm
// night sky, Wisp idling on the hill, the spinner while a request is on its way, and the
// pop-up box for the notes the replay leaves.

namespace engine::core {
class Node;
}

// The whole scene: the screen and the replay.
void BuildLoaderScene(engine::core::Node& root);
// The screen alone (backdrop, Wisp, indicator, box and the LoaderUIManager that holds them),
// without the replay; the node it returns carries the LoaderUIManager.
engine::core::Node& BuildLoaderScreen(engine::core::Node& root);
