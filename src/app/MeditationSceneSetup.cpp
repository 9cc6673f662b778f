/*
 * Enters the meditation scene in the scene table under SceneName::MeditationModule, with
 * BuildMeditationScene laying it out.
 */
#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "meditation/MeditationScene.hpp"

namespace app {

void RegisterMeditationScene(engine::core::SceneRegistry& scenes) {
    scenes.add(SceneName::MeditationModule, BuildMeditationScene);
}

}  // namespace app
