/*
 * Runs the hall from arrival to departure. Waking clears the badge flags and subscribes to the
 * boards; starting either gives way to the loader or sets the door closing and, a second later,
 * clears the activity indicator, with the tutorial on a first visit. From then on the door is
 * driven only through isClosing and isOpening, which update() hands to HallDoor::Step. Leaving
 * stores the destination in AppUtility before those flags change.
 */
#include "shrine/ShrineEnlightenmentUIManager.hpp"

#include <cmath>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "map/ActivityIndicator.hpp"
#include "scenery/SoundManager.hpp"
#include "shrine/HallDoor.hpp"
#include "shrine/StatisticsManager.hpp"

ShrineEnlightenmentUIManager* ShrineEnlightenmentUIManager::Instance() {
    static engine::core::InstanceSlot<ShrineEnlightenmentUIManager> slot;
    return slot.get();
}

void ShrineEnlightenmentUIManager::awake() {
    Logger::RegisterEvent("hallofenlightenment");
    Logger::StartShrineHallModule();
    masterFlags = {false, false, false};
    // Each board keeps a callback holding a Ref, not a bare this, and the callback does nothing
    // once get() returns null. The flags are cleared above, before subscribing, so no report can
    // be wiped.
    engine::core::Ref<ShrineEnlightenmentUIManager> self(this);
    for (StatisticsManager* board : boards)
        if (board)
            board->onAttainingMasterBadge.push_back([self](StatisticsManager::Type type) {
                if (auto* live = self.get()) live->OnAttainingMasterBadge(static_cast<int>(type));
            });
}

void ShrineEnlightenmentUIManager::start() {
    // When the loader takes over, nothing below may run: no door movement, no tutorial, no timers.
    if (AppUtility::GoToLoaderIfQueued(false)) return;
    if (m_shrineDoor) {
        m_shrineDoor->local_position.x = -0.15f;
        isClosing = true;
    }
    if (PlayerPrefManager::HOEStarted()) {
        if (m_defaultUI) m_defaultUI->set_active(true);
        start_routine(After(1.0, &ShrineEnlightenmentUIManager::ResetIndicator));
    } else {
        start_routine(After(1.0, &ShrineEnlightenmentUIManager::StartTutorial));
    }
}

// The member pointer lets one coroutine serve both first-visit and later-visit paths; the chosen
// method runs on this object after the wait.
engine::core::Routine ShrineEnlightenmentUIManager::After(double seconds, void (ShrineEnlightenmentUIManager::*then)()) {
    co_await engine::core::wait(seconds);
    (this->*then)();
}

void ShrineEnlightenmentUIManager::ResetIndicator() {
    if (m_activity) m_activity->HideIndicator();
}

void ShrineEnlightenmentUIManager::StartTutorial() {
    ResetIndicator();
    if (m_tutorialScreen) m_tutorialScreen->set_active(true);
}

void ShrineEnlightenmentUIManager::CloseTutorial() {
    PlayerPrefManager::HOEStarted(true);
    if (m_tutorialScreen) m_tutorialScreen->set_active(false);
    if (m_defaultUI) m_defaultUI->set_active(true);
}

// An index outside 0 to 2 changes no flag, and a repeated badge changes nothing. After types 0 and
// 2 the statue is still set inactive; type 1 then completes the three and shows it.
void ShrineEnlightenmentUIManager::OnAttainingMasterBadge(int type) {
    if (type >= 0 && type < 3) masterFlags[type] = true;
    if (m_zenStatue) m_zenStatue->set_active(masterFlags[0] && masterFlags[1] && masterFlags[2]);
}

void ShrineEnlightenmentUIManager::GoToShrine() {
    // Further presses are ignored once the door is opening, so the destination is written once per
    // departure.
    if (isOpening) return;
    AppUtility::spawningPoint = AppUtility::shrineDoorSpawningPoint;
    AppUtility::sceneToBeLoaded = SceneName::ShrineModule;
    isClosing = false;
    isOpening = true;
}

void ShrineEnlightenmentUIManager::update() {
    HallDoor::Step(m_shrineDoor, isClosing, isOpening, m_activity);
}

void ShrineEnlightenmentUIManager::OnButtonClickedDownState(Node* button) { PressFeedback::Down(button); }

void ShrineEnlightenmentUIManager::OnButtonClickedUpState(Node* button) { PressFeedback::Up(button); }

void ShrineEnlightenmentUIManager::PlayButtonClickSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
