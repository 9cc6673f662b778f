#include "app/Scenes.hpp"
#include "core/state/AppUtility.hpp"

namespace app {

void RegisterCredentialScene(engine::core::SceneRegistry& scenes) {
    Placeholder(scenes, SceneName::CredentialScene, "Sign in and registration");
}

}  // namespace app
