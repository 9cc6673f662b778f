#pragma once
// The loader scene: the replay's controllers and what the user sees while it runs.

namespace engine::core {
class Node;
}

void BuildLoaderScene(engine::core::Node& root);
