#include "loader/LoaderUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"

LoaderUIManager* LoaderUIManager::Instance() {
    static engine::core::InstanceSlot<LoaderUIManager> slot;
    return slot.get();
}

void LoaderUIManager::ShowIndicator() { indicator_ = true; }

void LoaderUIManager::HideIndicator() { indicator_ = false; }

void LoaderUIManager::ShowPopUp(const std::string& title, const std::string& message,
                                std::function<void()> onOk) {
    if (onOk) onOk();
}

void LoaderUIManager::GoToMap() { AppUtility::LoadScene(SceneName::MapScene, true); }

void LoaderUIManager::OnButtonClickedDownState(engine::core::Node* button) { PressFeedback::Down(button); }

void LoaderUIManager::OnButtonClickedUpState(engine::core::Node* button) { PressFeedback::Up(button); }
