/*
 * Passes the replay's calls on to the indicator and the pop-up box, and copes with either being
 * absent, so that the replay never has to check for them itself.
 */
#include "loader/LoaderUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"
#include "map/ActivityIndicator.hpp"

LoaderUIManager* LoaderUIManager::Instance() {
    static engine::core::InstanceSlot<LoaderUIManager> slot;
    return slot.get();
}

void LoaderUIManager::ShowIndicator() {
    // Remembered even when there is no widget, so that IndicatorShown can still answer in a scene
    // without one.
    indicator_ = true;
    if (m_activityIndicator) m_activityIndicator->ShowIndicator();
}

void LoaderUIManager::HideIndicator() {
    indicator_ = false;
    if (m_activityIndicator) m_activityIndicator->HideIndicator();
}

bool LoaderUIManager::IndicatorShown() const {
    return m_activityIndicator ? m_activityIndicator->IsShown() : indicator_;
}

void LoaderUIManager::ShowPopUp(const std::string& title, const std::string& message, IconType icon,
                                std::function<void()> onOk) {
    // The caller's next step hangs on `onOk`: LoaderAPIManager resumes the replay from it, so
    // dropping it here would leave the replay stuck.
    if (!m_popUpManager) {
        if (onOk) onOk();
        return;
    }
    // The box has a single OK button, so the handler ignores which event it receives.
    m_popUpManager->ShowPopUp(title, message, icon, PopUpType::OK,
                              [onOk = std::move(onOk)](PopUpEventType) {
                                  if (onOk) onOk();
                              });
}

void LoaderUIManager::GoToMap() { AppUtility::LoadScene(SceneName::MapScene, true); }

void LoaderUIManager::OnButtonClickedDownState(engine::core::Node* button) { PressFeedback::Down(button); }

void LoaderUIManager::OnButtonClickedUpState(engine::core::Node* button) { PressFeedback::Up(button); }
