#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"

namespace app {

void RegisterMapScene(engine::core::SceneRegistry& scenes) {
    Placeholder(scenes, SceneName::MapScene, "The world map");
}

}  // namespace app
