/*
 * Prepares the painting hall, marks unlocked brushes in two places, and works the door. Frames are
 * blanked and hidden on waking; starting may give way to the loader, and otherwise sets the door
 * closing and marks the plaques. The brushes panel is marked again each time it opens, from the
 * same user data. Opening and closing panels also sets PaintingUI::isShowingPainting, a flag
 * shared with the painting code.
 */
#include "shrine/ShrineMeditationUIManager.hpp"

#include <cmath>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"
#include "map/ActivityIndicator.hpp"
#include "painting/PaintingUI.hpp"
#include "shrine/HallDoor.hpp"

namespace {

// Only children of the module named "Oracle" count, and both name and status must match exactly.
// Before the user's modules have loaded the answer is false, so brushes simply look locked.
bool Unlocked(const std::string& brushName) {
    const auto& modules = UserData::User().modulesData;
    if (!modules || !modules->data) return false;
    for (const auto& m : modules->data->modules)
        if (m.name == "Oracle")
            for (const auto& b : m.child)
                if (b.name == brushName && b.status == "Unlocked") return true;
    return false;
}

// The node's name, not its visible text, is the key looked up, so renaming a label node breaks its
// marking. Locked brushes keep the style they were laid out with, and nothing here undoes a mark.
void Mark(engine::core::Node* label, engine::render::Color color) {
    if (!label || !Unlocked(label->name())) return;
    if (auto* text = label->get_in_children<engine::ui::Text>(true)) {
        text->style.color = color;
        text->style.weight = engine::render::FontWeight::Bold;
    }
}

}  // namespace

ShrineMeditationUIManager* ShrineMeditationUIManager::Instance() {
    static engine::core::InstanceSlot<ShrineMeditationUIManager> slot;
    return slot.get();
}

void ShrineMeditationUIManager::awake() {
    Logger::RegisterEvent("paintinghall");
    Logger::StartShrineMeditationModule();
    for (Node* frame : m_paintingFrames) {
        if (!frame) continue;
        // The picture is the frame's first child; front() on an empty list is undefined, hence the
        // check.
        if (!frame->children().empty())
            if (auto* picture = frame->children().front()->get<engine::ui::Image>()) picture->set_sprite(m_defaultBackground);
        frame->set_active(false);
    }
}

void ShrineMeditationUIManager::start() {
    if (AppUtility::GoToLoaderIfQueued(false)) return;
    if (m_shrineDoor) {
        m_shrineDoor->local_position.x = -0.15f;
        isClosing = true;
    }
    if (m_activity) m_activity->HideIndicator();
    // With no painting to show the plaques stay unmarked, though the door and indicator have
    // already been dealt with.
    if (!AppUtility::hasSomePaintingToShow) return;
    for (Node* label : m_brushLabels) Mark(label, {255, 255, 255, 255});
}

void ShrineMeditationUIManager::update() {
    HallDoor::Step(m_shrineDoor, isClosing, isOpening, m_activity);
}

void ShrineMeditationUIManager::OnBrushesOpenButtonClicked() {
    PaintingUI::isShowingPainting = true;
    // Marking happens before the panel is shown and on every opening, so a brush unlocked since
    // the last opening appears in its new colour. The text here is dark, where the plaques use
    // white.
    if (m_brushesContainer)
        for (const auto& label : m_brushesContainer->children()) Mark(label.get(), {20, 20, 30, 255});
    if (m_brushesPanel) m_brushesPanel->set_active(true);
}

// One handler closes both the zoomed painting and the brushes panel, whichever is open, so the
// shared flag can be cleared without checking which it was.
void ShrineMeditationUIManager::OnPaintingCloseButtonClicked() {
    PaintingUI::isShowingPainting = false;
    if (m_paintingZoomPanel) m_paintingZoomPanel->set_active(false);
    if (m_brushesPanel) m_brushesPanel->set_active(false);
}

void ShrineMeditationUIManager::GoToShrine() {
    // Once the door is opening, later presses change nothing. Clearing isClosing below lets a door
    // that is still closing turn round without both flags being set.
    if (isOpening) return;
    if (m_activity) m_activity->ShowIndicator();
    AppUtility::spawningPoint = AppUtility::foxSpawningPoint;
    AppUtility::sceneToBeLoaded = SceneName::ShrineModule;
    isClosing = false;
    isOpening = true;
}

void ShrineMeditationUIManager::OnButtonClickedDownState(Node* button) { PressFeedback::Down(button); }

void ShrineMeditationUIManager::OnButtonClickedUpState(Node* button) { PressFeedback::Up(button); }
