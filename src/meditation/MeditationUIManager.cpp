/*
 * Drives the opening and closing of the meditation scene. on_enable reads the mandala preferences,
 * then start either yields to the loader or has ResetUI hide the panels and begin a timed routine.
 * That routine ends in StartTutorial or StartExercise, and CloseTutorial leads from the first to
 * the second. The set-up screens themselves belong to m_ExerciseScreenManager. The scene pointers
 * used here are tested before use, so an unset one skips its step.
 */
#include "meditation/MeditationUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/ScreenAwake.hpp"
#include "engine/ui/Widget.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "meditation/MeditationAPIManager.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/TimeSelectionManager.hpp"
#include "scenery/SoundManager.hpp"

using engine::core::Node;

namespace {

void Show(Node* node, bool on) {
    if (node) node->set_active(on);
}

// The button a press landed on: the node itself or the nearest one above it with a widget.
const engine::ui::Widget* PressedWidget(const Node* node) {
    // Climbs from the node itself, so a press on a label inside a button finds that button's
    // widget. A null node skips the loop and gives null.
    for (; node; node = node->parent())
        if (auto* widget = node->get<engine::ui::Widget>()) return widget;
    return nullptr;
}

// The nearest widget decides alone: if it is not interactable, the search does not go on to one
// further up.
bool Usable(const Node* button) {
    const auto* widget = PressedWidget(button);
    return widget && widget->interactable();
}

}  // namespace

MeditationUIManager* MeditationUIManager::Instance() {
    static engine::core::InstanceSlot<MeditationUIManager> slot;
    return slot.get();
}

void MeditationUIManager::awake() {
    // A handler set by the scene wins; the one on this node is the fallback.
    if (!m_popUpManager) m_popUpManager = node().get<PopUpHandler>();
    Logger::RegisterEvent("meditation");
}

void MeditationUIManager::on_enable() {
    rotateMandala = PlayerPrefManager::MeditationRotateMandala();
    scaleMandala = PlayerPrefManager::MeditationScaleMandala();
    // The flag pairs each acquire with one release, even if enabling or disabling is repeated.
    if (!keepingAwake_) {
        engine::platform::ScreenAwake::acquire();
        keepingAwake_ = true;
    }
}

void MeditationUIManager::on_disable() {
    if (keepingAwake_) {
        engine::platform::ScreenAwake::release();
        keepingAwake_ = false;
    }
}

void MeditationUIManager::start() {
    if (AppUtility::GoToLoaderIfQueued(false)) return;  // the loader sends the queue and comes back
    ResetUI();
}

void MeditationUIManager::ResetUI() {
    // Hides everything before the wait, so no panel shows until the routine picks one.
    Show(m_tutorialScreen, false);
    if (m_TimeSelectionManager) Show(&m_TimeSelectionManager->node(), false);
    if (m_ExerciseScreenManager) m_ExerciseScreenManager->HideAllPanels();
    start_routine(AfterFirstDelay());
}

engine::core::Routine MeditationUIManager::AfterFirstDelay() {
    co_await engine::core::wait(kFirstScreenDelay);
    const User& user = UserData::User();
    // Each link is tested before IsLocked is asked. If module data is absent this is false, and
    // the stored flag alone decides between tutorial and exercise.
    const bool shrineOpen = user.modulesData && user.modulesData->data && !user.modulesData->data->IsLocked("Dojo");
    if (PlayerPrefManager::MeditationModuleStarted() || shrineOpen) StartExercise();
    else StartTutorial();
}

void MeditationUIManager::StartTutorial() {
    if (m_activity) m_activity->HideIndicator();
    Show(m_tutorialScreen, true);
}

void MeditationUIManager::CloseTutorial() {
    // Stored before the exercise starts, so the next opening skips the tutorial.
    PlayerPrefManager::MeditationModuleStarted(true);
    Show(m_tutorialScreen, false);
    StartExercise();
}

void MeditationUIManager::StartExercise() {
    if (m_ExerciseScreenManager) m_ExerciseScreenManager->ShowWireFrameScreen(0);
    // The first screen is put up at once and the indicator is taken down a second later.
    start_routine(HideIndicatorLater());
}

engine::core::Routine MeditationUIManager::HideIndicatorLater() {
    co_await engine::core::wait(1);
    ResetIndicator();
}

void MeditationUIManager::ResetIndicator() {
    if (m_activity) m_activity->HideIndicator();
}

void MeditationUIManager::ShowTimeSelectionPanel() {
    if (m_TimeSelectionManager) Show(&m_TimeSelectionManager->node(), true);
}

void MeditationUIManager::GoBackToMap() {
    Logger::EndModule();
    if (m_activity) m_activity->ShowIndicator();
    AppUtility::isSomethingInProgress = false;
    if (auto* sound = SoundManager::Instance()) sound->FadeOutAll();
    // The scene change is requested last, after the module is ended and the sounds are told to
    // fade.
    AppUtility::LoadScene(SceneName::MapScene);
}

void MeditationUIManager::OnWordSelectionInMeditation() {
    Painting& painting = UserData::User().painting;
    // Only the words travel: the image fields of the current painting are emptied.
    painting.ClearOnlyPainting();
    painting.module = "meditation";
    painting.module_stage = "after_meditation";
    // Without an API manager the painting is still cleared and tagged, but no request goes out.
    if (auto* api = MeditationAPIManager::Instance()) {
        api->UnlockJournal();
        api->SaveMeditationWordsRequest();
    }
}

void MeditationUIManager::OnButtonClickedDownState(Node* button) {
    if (Usable(button)) PressFeedback::Down(button, PressFeedback::kLargeStep);
}

void MeditationUIManager::OnButtonClickedUpState(Node* button) {
    if (Usable(button)) PressFeedback::Up(button, PressFeedback::kLargeStep);
}
