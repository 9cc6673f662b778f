/*
 * Drives the visit to the shrine room, from Wisp's placement to the loading of the next scene.
 * start() either gives way to the loader or, after a second, closes the door Wisp came in by, with
 * or without the tutorial on top. To leave, a method picks the sliding door, stores the target
 * scene in AppUtility and calls OpenDoor(), which only sets the path. update() then moves the door
 * a little each frame and loads the stored scene once the door is nearly at its end. The opening
 * and closing flags exclude each other, and m_slidingDoor must be set before either motion can
 * begin.
 */
#include "shrine/ShrineUIManager.hpp"

#include <cmath>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/LoadingManager.hpp"
#include "scenery/SoundManager.hpp"
#include "shrine/ShrineAPIManager.hpp"

using engine::core::Routine;

namespace {

float Distance(const engine::core::Vec3& a, const engine::core::Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Compares with a tolerance, so tiny float differences do not make a spawning point miss its door.
bool Near(const engine::core::Vec3& a, const engine::core::Vec3& b) { return Distance(a, b) < 1e-4f; }

}  // namespace

ShrineUIManager* ShrineUIManager::Instance() {
    static engine::core::InstanceSlot<ShrineUIManager> slot;
    return slot.get();
}

void ShrineUIManager::awake() {
    doorStartPos = doorEndPos = rightStartPos = rightEndPos = {};
    isOpening = isClosing = false;
    // A loadingManager set by the layout is kept; the panel is searched only when there is none.
    if (m_loadingPanel && !loadingManager) loadingManager = m_loadingPanel->get<LoadingManager>();
    // Done in awake() so that Wisp already stands at its spawning point when NearerMapDoor()
    // measures distances.
    if (m_wisp) m_wisp->local_position = AppUtility::spawningPoint;
}

void ShrineUIManager::start() {
    // Has to come first: when the loader takes over, neither the tutorial nor the door routine may
    // start here.
    if (AppUtility::GoToLoaderIfQueued(false)) return;  // the loader sends the queue and reopens this screen
    const auto& modules = UserData::User().modulesData;
    // Missing module data counts as locked, so a player without it still gets the tutorial until
    // it has been closed once.
    const bool journalLocked = !modules || !modules->data || modules->data->IsLocked("Journal");
    if (!PlayerPrefManager::ShrineModuleStarted() && journalLocked) {
        start_routine(After(1.0, &ShrineUIManager::StartTutorial));
    } else {
        // Without a tutorial the default UI shows at once; otherwise it is CloseTutorial() that
        // turns it on.
        if (m_defaultUI) m_defaultUI->set_active(true);
        start_routine(After(1.0, &ShrineUIManager::ResetIndicator));
    }
}

// Waits, then calls the given member function on this object. Both parameters are taken by value,
// so the coroutine keeps its own copies across the wait.
Routine ShrineUIManager::After(double seconds, void (ShrineUIManager::*then)()) {
    co_await engine::core::wait(seconds);
    (this->*then)();
}

void ShrineUIManager::StartTutorial() {
    ResetIndicator();
    if (m_tutorialScreen) m_tutorialScreen->set_active(true);
}

void ShrineUIManager::CloseTutorial() {
    // The flag is stored on closing, not on showing, so a tutorial that was left unfinished can
    // appear again next time.
    PlayerPrefManager::ShrineModuleStarted(true);
    if (m_tutorialScreen) m_tutorialScreen->set_active(false);
    if (m_defaultUI) m_defaultUI->set_active(true);
}

// Hides the busy indicator in every case, then finds the door to close from the spawning point.
// shouldCloseDoor works for one skip only: a false value is set back to true here, so the
// following visit closes its door again.
void ShrineUIManager::ResetIndicator() {
    if (m_activity) m_activity->HideIndicator();
    if (!AppUtility::shouldCloseDoor) {
        // The painting screen came straight here: no door to close this time.
        AppUtility::shouldCloseDoor = true;
        return;
    }
    const Vec3& at = AppUtility::spawningPoint;
    if (Near(at, AppUtility::mapDoorSpawningPoint)) m_slidingDoor = NearerMapDoor();
    else if (Near(at, AppUtility::meditationDoorSpawningPoint)) m_slidingDoor = m_meditationDoor;
    else m_slidingDoor = m_shrineHallDoor;  // the shrine door point or the fox point
    // Closing moves a single leaf; a right leaf left over from an earlier choice must not stay
    // attached.
    m_slidingDoorRight = nullptr;
    CloseDoor();
}

// Without Wisp or one of the two doors there is nothing to compare, so whichever door exists is
// returned, the start door first. The result is null when neither is set.
ShrineUIManager::Node* ShrineUIManager::NearerMapDoor() const {
    if (!m_wisp || !m_mapStartDoor || !m_mapLastDoor) return m_mapStartDoor ? m_mapStartDoor : m_mapLastDoor;
    const Vec3 w = m_wisp->world_position();
    return Distance(w, m_mapLastDoor->world_position()) < Distance(w, m_mapStartDoor->world_position())
               ? m_mapLastDoor
               : m_mapStartDoor;
}

void ShrineUIManager::CloseDoor() {
    if (!m_slidingDoor) return;
    // The door jumps slightly past its closed place at x = 0 and eases back from there, keeping y
    // and z. At 6% of the remaining way a frame, 0.15 shrinks below the 0.001 limit in update()
    // after about 81 frames.
    m_slidingDoor->local_position.x = -0.15f;
    doorStartPos = m_slidingDoor->local_position;
    doorEndPos = {0, doorStartPos.y, doorStartPos.z};
    isOpening = false;
    isClosing = true;
}

// Sets the path from wherever the door is now to x = 9, with the right leaf mirrored to x = -9.
// Without a sliding door nothing starts, and so no scene is loaded either.
void ShrineUIManager::OpenDoor() {
    if (!m_slidingDoor) return;
    doorStartPos = m_slidingDoor->local_position;
    doorEndPos = {9, doorStartPos.y, doorStartPos.z};
    if (m_slidingDoorRight) {
        rightStartPos = m_slidingDoorRight->local_position;
        rightEndPos = {-9, rightStartPos.y, rightStartPos.z};
    }
    isOpening = true;
    isClosing = false;
}

void ShrineUIManager::update() {
    if (!m_slidingDoor) return;
    // Covers a fixed share of the remaining distance per call, so the motion slows towards the end
    // and its duration depends on the frame rate. It never quite lands on the end, which is why
    // both motions stop at a distance limit.
    auto step = [](Vec3& at, const Vec3& end, float share) {
        at.x += (end.x - at.x) * share;
        at.y += (end.y - at.y) * share;
        at.z += (end.z - at.z) * share;
    };
    if (isClosing) {
        step(m_slidingDoor->local_position, doorEndPos, 0.06f);
        if (Distance(m_slidingDoor->local_position, doorEndPos) < 0.001f) isClosing = false;
    } else if (isOpening) {
        step(m_slidingDoor->local_position, doorEndPos, 0.02f);
        if (m_slidingDoorRight) step(m_slidingDoorRight->local_position, rightEndPos, 0.02f);
        // Only the main leaf decides when the door is open. From x = 0 to 9 at 2% a frame, the
        // rest falls below 0.5 after about 144 frames.
        if (Distance(m_slidingDoor->local_position, doorEndPos) < 0.5f) {
            // Cleared before the scene is loaded, so a further update() cannot load it a second
            // time.
            isOpening = false;
            Logger::EndModule();
            AppUtility::isSomethingInProgress = false;
            if (m_activity) m_activity->ShowIndicator();
            AppUtility::LoadScene(AppUtility::sceneToBeLoaded.value_or(SceneName::MapScene));
        }
    }
}

void ShrineUIManager::GoBackToMap() {
    if (isOpening) return;  // one door per visit
    m_slidingDoor = NearerMapDoor();
    // Must follow the choice of door, because only the last map door has a second leaf.
    m_slidingDoorRight = m_slidingDoor == m_mapLastDoor ? m_mapLastDoorRight : nullptr;
    AppUtility::sceneToBeLoaded = SceneName::MapScene;
    OpenDoor();
    if (m_activity) m_activity->ShowIndicator();
}

// Opens no door itself: it passes the request to ShrineAPIManager, and the door's motion begins in
// OpenMeditationDoor().
void ShrineUIManager::GetPaintingNames() {
    if (isOpening) return;
    if (auto* api = ShrineAPIManager::Instance()) api->GetPaintingNames();
}

void ShrineUIManager::OpenMeditationDoor() {
    m_slidingDoor = m_meditationDoor;
    m_slidingDoorRight = nullptr;
    AppUtility::sceneToBeLoaded = SceneName::ShrineMeditationHall;
    OpenDoor();
}

void ShrineUIManager::GoToShrineHall() {
    // A second press while a door is moving would swap the door and the target scene halfway
    // through.
    if (isOpening) return;
    m_slidingDoor = m_shrineHallDoor;
    m_slidingDoorRight = nullptr;
    AppUtility::sceneToBeLoaded = SceneName::ShrineHall;
    OpenDoor();
}

void ShrineUIManager::UpdateLoadingText(const std::string& message) {
    if (loadingManager) loadingManager->SetText(message);
}

void ShrineUIManager::LoadingPanelDisplay(bool state) {
    if (m_loadingPanel) m_loadingPanel->set_active(state);
}

void ShrineUIManager::ViewPaintingPanelDisplay(bool state) {
    if (m_viewPaintingsPanel) m_viewPaintingsPanel->set_active(state);
}

void ShrineUIManager::OnButtonClickedDownState(Node* button) { PressFeedback::Down(button); }

void ShrineUIManager::OnButtonClickedUpState(Node* button) { PressFeedback::Up(button); }

void ShrineUIManager::PlayButtonClickSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
