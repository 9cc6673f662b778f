#pragma once
// The table of every scene of the app. Scenes whose screens are still to come show their name
// on a calm backdrop.

namespace engine::core {
class Node;
class SceneRegistry;
}  // namespace engine::core

namespace app {

void RegisterScenes(engine::core::SceneRegistry& scenes);

// Each screen's scene is laid out in a file of its own.
void RegisterCredentialScene(engine::core::SceneRegistry& scenes);  // CredentialSceneSetup.cpp
void RegisterMapScene(engine::core::SceneRegistry& scenes);         // MapSceneSetup.cpp
void RegisterMeditationScene(engine::core::SceneRegistry& scenes);  // MeditationSceneSetup.cpp
void RegisterPaintingScene(engine::core::SceneRegistry& scenes);    // PaintingSceneSetup.cpp
void RegisterWispGallery(engine::core::SceneRegistry& scenes);      // WispGallery.cpp
void RegisterWidgetGallery(engine::core::SceneRegistry& scenes);    // WidgetGallery.cpp

// Every scene that replays the queue when the connection returns carries an Internet object.
void AddInternet(engine::core::Node& root);
// A scene whose screens are still to come: what comes there on the calm backdrop, and the way
// back to the map.
void Placeholder(engine::core::SceneRegistry& scenes, const char* name, const char* subtitle);

}  // namespace app
