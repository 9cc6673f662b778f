/*
 * Adds the credentials scene to the scene table under its SceneName, with BuildCredentialScene
 * laying it out.
 */
#include "account/CredentialScene.hpp"
#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/core/SceneRegistry.hpp"

namespace app {

void RegisterCredentialScene(engine::core::SceneRegistry& scenes) {
    scenes.add(SceneName::CredentialScene, [](engine::core::Node& root) { BuildCredentialScene(root); });
}

}  // namespace app
