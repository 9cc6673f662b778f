/*
 * Takes a release scene from its animation to the breathing panel and back to the journal screen.
 * start shows the animation; ShowWispMeditation, a coroutine, later swaps the panels, waits and
 * loads the scene.
 */
#include "journal/JournalAnimationUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "map/ActivityIndicator.hpp"

JournalAnimationUIManager* JournalAnimationUIManager::Instance() {
    static engine::core::InstanceSlot<JournalAnimationUIManager> m_instance;
    return m_instance.get();
}

void JournalAnimationUIManager::start() {
    // A waiting queue goes first, through the loader, which brings the user back here.
    if (AppUtility::GoToLoaderIfQueued(false)) return;
    StartJournalAnim(true);
    if (activityIndicator) activityIndicator->HideIndicator();
}

// The panels get opposite states: true shows the animation, false the breathing.
void JournalAnimationUIManager::StartJournalAnim(bool start) {
    if (animationPanel) animationPanel->set_active(start);
    if (breathingPanel) breathingPanel->set_active(!start);
}

engine::core::Routine JournalAnimationUIManager::ShowWispMeditation() {
    if (activityIndicator) activityIndicator->ShowIndicator();
    co_await engine::core::wait(kWaitBeforeBreathing);
    if (activityIndicator) activityIndicator->HideIndicator();
    StartJournalAnim(false);
    // With the 1-second wait above, the journal screen loads about 16 seconds after the routine
    // starts.
    co_await engine::core::wait(kBreathingSeconds);
    LoadJournalScene();
}

void JournalAnimationUIManager::LoadJournalScene() {
    if (activityIndicator) activityIndicator->ShowIndicator();
    // Cleared before the load, so the journal screen does not start with it set.
    AppUtility::isSomethingInProgress = false;
    AppUtility::LoadScene(SceneName::JournalModule);
}
