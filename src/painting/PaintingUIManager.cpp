/*
 * Moves the module between its options screen, word board, canvas and saved prompt by turning
 * nodes on and off, and carries a save through two stages. PostPaintingSave sends
 * "before_painting"; when that stage comes back through the listener, the prompt appears and
 * postSavePainting is set. From then on LoadPaintingCanvas sends "after_painting" instead of
 * opening the canvas, and that stage's return leads to the map. The listener is added in on_enable
 * and removed in on_disable.
 */
#include "painting/PaintingUIManager.hpp"

#include "core/state/AppUtility.hpp"
#include "core/state/FbAnalyticsManager.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "painting/GameManager.hpp"
#include "painting/PaintingAPIManager.hpp"
#include "painting/PaintingCopy.hpp"
#include "painting/PaintingManager.hpp"

namespace {
// Accepts null, so the screen methods still work when the scene leaves a field unset.
void Show(engine::core::Node* n, bool on) {
    if (n) n->set_active(on);
}
}  // namespace

PaintingUIManager* PaintingUIManager::Instance() {
    static engine::core::InstanceSlot<PaintingUIManager> slot;
    return slot.get();
}

void PaintingUIManager::ShowBusy() {
    if (m_activity) m_activity->ShowIndicator();
}
void PaintingUIManager::HideBusy() {
    if (m_activity) m_activity->HideIndicator();
}

// ---- Opening ----

void PaintingUIManager::start() {
    if (AppUtility::GoToLoaderIfQueued(false)) return;
    HideBusy();
}

void PaintingUIManager::on_enable() {
    // Cleared first, so a user without the "Oracle" module ends with an empty list and not with
    // entries from an earlier enable.
    brushData.clear();
    User& user = UserData::User();
    if (user.modulesData && user.modulesData->data)
        if (ModuleDetails* oracle = user.modulesData->data->GetModule("Oracle")) brushData = oracle->child;
    // With the flag off, the brush data is still filled, but no listener is added and no screen is
    // chosen.
    if (!isNewPaintingModule) return;
    if (auto* api = PaintingAPIManager::Instance()) {
        // The callback holds a reference that it checks on each call, not a bare `this`, so a
        // stage that arrives after the controller is gone does nothing.
        engine::core::Ref<PaintingUIManager> self(this);
        postSaveListener_ = api->postSaveWordsAPI.add([self](std::string stage) {
            if (auto* ui = self.get()) ui->ActionPostSaveWordsAPI(stage);
        });
    }
    Show(m_paintCanvas, false);
    FillInTheFeelingBlanks();
    // The order matters: both calls switch the same parent canvas, so hiding the word board after
    // showing the options would turn the options off too.
    WordSelectionScreenVisibility(false);
    SelectionScreenVisibility(true);
    Show(m_paintingSavedPrompt, false);
}

void PaintingUIManager::on_disable() {
    // Zero means no listener was added. Resetting it below makes a second disable harmless.
    if (!postSaveListener_) return;
    if (auto* api = PaintingAPIManager::Instance()) api->postSaveWordsAPI.remove(postSaveListener_);
    postSaveListener_ = 0;
}

// ---- Screens ----

void PaintingUIManager::SelectionScreenVisibility(bool isShow) {
    // This canvas is shared with the word board, so passing false hides it for both screens. The
    // board and the wisp go off whatever the argument is.
    Show(m_paintingWordSelectionCanvas, isShow);
    Show(m_optionsSelectionScreen, isShow);
    // The map button is only ever turned on here; hiding the screen leaves it as it is.
    if (isShow) Show(map_button, true);
    Show(m_wordSelectionBoard, false);
    Show(m_wisp, false);
    HideBusy();
}

void PaintingUIManager::WordSelectionScreenVisibility(bool isShow) {
    Show(m_paintingWordSelectionCanvas, isShow);
    Show(m_wordSelectionBoard, isShow);
    Show(m_wisp, isShow);
    if (isShow) Show(map_button, true);
    Show(m_optionsSelectionScreen, false);
    HideBusy();
}

void PaintingUIManager::FillInTheFeelingBlanks() {
    const auto& words = UserData::User().painting.words;
    // With no words the text already on the screen stays.
    if (words.empty() || !m_selectedFeelingWords) return;
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : ", ") + w;
    m_selectedFeelingWords->set_text(text);
}

void PaintingUIManager::OnSelectNewWordsClicked() {
    ShowBusy();
    if (m_paintingSavedPrompt && m_paintingSavedPrompt->active_self() && postSavePainting) Show(m_paintingSavedPrompt, false);
    WordSelectionScreenVisibility(true);
}

void PaintingUIManager::PostFeelingsSelection() {
    WordSelectionScreenVisibility(false);
    AppUtility::LoadScene(SceneName::BrushPainting);
}

void PaintingUIManager::OnUseExistingWordsClicked() {
    ShowBusy();
    LoadPaintingCanvas();
}

void PaintingUIManager::LoadPaintingCanvas() {
    HideBusy();
    Painting& painting = UserData::User().painting;
    // Once a save has gone through, this path no longer opens the canvas: it drops the painting,
    // marks the closing stage and sends the request. The stage is set before the call because the
    // request takes no arguments and works from shared state.
    if (postSavePainting) {
        painting.module = "painting";
        painting.module_stage = "after_painting";
        painting.ClearOnlyPainting();
        if (auto* api = PaintingAPIManager::Instance()) api->SavePaintingRequest();
        return;
    }
    Show(m_paintCanvas, true);
    if (auto* tool = GameManager::Instance()) tool->LoadCurrentShape();
    Show(m_paintingWordSelectionCanvas, false);
}

// ---- After a save ----

void PaintingUIManager::PostPaintingSave() {
    Painting& painting = UserData::User().painting;
    // Without a painting there is nothing to send, and the stage fields stay untouched.
    if (!painting.painting || painting.painting->empty()) return;
    painting.module = "painting";
    painting.module_stage = "before_painting";
    if (auto* api = PaintingAPIManager::Instance()) api->SavePaintingRequest();
}

void PaintingUIManager::ActionPostSaveWordsAPI(const std::string& rxdModuleStage) {
    // The first stage is back: the unlock is applied to the user data in memory, the working
    // screens give way to the prompt, and later button presses follow the after-save path.
    if (rxdModuleStage == "before_painting") {
        User& user = UserData::User();
        if (user.modulesData && user.modulesData->data) user.modulesData->data->UnlockModule("Dojo");
        FbAnalyticsManager::LogUnlockAchievementEvent("Dojo");
        Show(m_wordSelectionBoard, false);
        Show(m_optionsSelectionScreen, false);
        Show(m_paintCanvas, false);
        // With no capture at hand the prompt keeps the sprite it already had.
        if (m_savedPaintingImage && m_PaintingManager && !m_PaintingManager->lastCapture.empty())
            m_savedPaintingImage->set_sprite({"SavedPainting", engine::render::ImageHandle(m_PaintingManager->lastCapture), {}});
        Show(m_paintingSavedPrompt, true);
        Show(map_button, false);
        // LoadPaintingCanvas turned this canvas off when painting began, so it has to come back
        // on; its two screens were hidden above and do not reappear with it.
        Show(m_paintingWordSelectionCanvas, true);
        postSavePainting = true;
    } else if (rxdModuleStage == "after_painting") {
        GoBackToMap();
    }
}

void PaintingUIManager::OnSaveCopyClicked() {
    if (!m_PaintingManager || m_PaintingManager->lastPng.empty()) return;
    // The copy is written before the pop-up is looked up, so it is made even when its result
    // cannot be shown.
    auto saved = PaintingCopy::Save(m_PaintingManager->lastPng, engine::data::DateTime::Now());
    if (!m_popUpManager) return;
    if (saved) m_popUpManager->ShowPopUp("Success", "A copy is in " + saved.value(), IconType::SUCCESS, PopUpType::OK);
    else m_popUpManager->ShowPopUp("Error", saved.error(), IconType::ERROR, PopUpType::OK);
}

// ---- Leaving ----

void PaintingUIManager::GoBackToMap() {
    Logger::EndModule();
    ShowBusy();
    AppUtility::isSomethingInProgress = false;
    AppUtility::LoadScene(SceneName::MapScene);
}

// Differs from GoBackToMap in that it registers the "shrine" event and turns the module animation
// off before loading.
void PaintingUIManager::GoToShrine() {
    Logger::EndModule();
    Logger::RegisterEvent("shrine");
    ShowBusy();
    AppUtility::isSomethingInProgress = false;
    AppUtility::shouldShowModuleAnimation = false;
    AppUtility::LoadScene(SceneName::ShrineModule);
}

void PaintingUIManager::OnButtonClickedDownState(Node* button) {
    // A disabled button gives no press feedback, while a node without a Button still does. The
    // release handler applies the same test.
    if (auto* b = button ? button->get<engine::ui::Button>() : nullptr; b && !b->interactable()) return;
    PressFeedback::Down(button, PressFeedback::kLargeStep);
}

void PaintingUIManager::OnButtonClickedUpState(Node* button) {
    if (auto* b = button ? button->get<engine::ui::Button>() : nullptr; b && !b->interactable()) return;
    PressFeedback::Up(button, PressFeedback::kLargeStep);
}
