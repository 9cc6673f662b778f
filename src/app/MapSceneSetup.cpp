/*
 * Enters the map scene in the scene table, with BuildMapScene as its builder.
 */
#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "map/MapScene.hpp"

namespace app {

void RegisterMapScene(engine::core::SceneRegistry& scenes) { scenes.add(SceneName::MapScene, BuildMapScene); }

}  // namespace app
