/*
 * Enters the painting scene in the scene table under SceneName::BrushPainting, built by
 * BuildPaintingScene.
 */
#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "painting/PaintingScene.hpp"

namespace app {

void RegisterPaintingScene(engine::core::SceneRegistry& scenes) { scenes.add(SceneName::BrushPainting, BuildPaintingScene); }

}  // namespace app
