#pragma once
// Lays out the six set-up screens of the meditation scene (welcome, time and practice, music,
// nature sound, mandala, and the ready screen with the start panel) with their choosers, and
// wires them to the scene's controllers. Part of BuildMeditationScene.

namespace engine::core {
class Node;
}
class MeditationControlsManager;
class MeditationUIManager;

void BuildSetupScreens(engine::core::Node& root, MeditationControlsManager& controls, MeditationUIManager& ui);
