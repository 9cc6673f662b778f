/*
 * Passes the loader screen's actions to shared helpers: leaving loads the map scene, while press
 * and release resize the button through PressFeedback with its default step.
 */
#include "core/state/LoaderUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/PressFeedback.hpp"

LoaderUIManager* LoaderUIManager::Instance() {
    static engine::core::InstanceSlot<LoaderUIManager> slot;
    return slot.get();
}

void LoaderUIManager::GoToMap() { AppUtility::LoadScene(SceneName::MapScene, true); }

void LoaderUIManager::OnButtonClickedDownState(engine::core::Node* button) { PressFeedback::Down(button); }

void LoaderUIManager::OnButtonClickedUpState(engine::core::Node* button) { PressFeedback::Up(button); }
