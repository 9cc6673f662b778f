#pragma once
// The table of every scene of the app. Scenes whose screens are still to come show their name
// on a calm backdrop.

namespace engine::core {
class SceneRegistry;
}

namespace app {

void RegisterScenes(engine::core::SceneRegistry& scenes);

}  // namespace app
