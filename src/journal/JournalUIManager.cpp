/*
 * Moves the user through the journal, from opening and menu through the composer pages to saving
 * and leaving for another scene. `_mIndex` is the place in the composer, -1 outside it; Next and
 * Previous change it and show the matching page. `AppUtility::isUpdatingEntry` tells an edit from
 * a new entry and, being static, does not go away with the scene. The entry in hand is the user's
 * `currentEntry`, and requests go through JournalAPIManager.
 */
#include "journal/JournalUIManager.hpp"

#include <algorithm>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/PressFeedback.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "journal/EntriesManager.hpp"
#include "journal/JournalAPIManager.hpp"
#include "map/ActivityIndicator.hpp"

using engine::core::Node;
using engine::core::Routine;

namespace {

void Show(Node* node, bool on) {
    if (node) node->set_active(on);
}

int LastPage(const std::vector<Node*>& pages) {
    // The cast comes before the subtraction, so an empty list gives -1 and not a wrapped unsigned
    // value.
    return static_cast<int>(pages.size()) - 1;
}

// A press counts unless the button on the pressed object (or above it) is switched off.
bool PressCounts(Node* pressed) {
    // The nearest button decides and those further up are not asked. With no button at all, the
    // press counts.
    for (Node* at = pressed; at; at = at->parent())
        if (auto* button = at->get<engine::ui::Button>()) return button->interactable_self();
    return true;
}

}  // namespace

Entry& JournalUIManager::CurrentEntry() {
    return UserData::User().journal.currentEntry;
}

void JournalUIManager::EntryChanged() {
    // An edit works on a copy, so its changes have to be stored back into the journal. For a new
    // entry this does nothing.
    if (AppUtility::isUpdatingEntry) UserData::User().journal.StoreCurrentEntry();
}

void JournalUIManager::awake() {
    // A second instance removes its own node and leaves the first in charge.
    if (instance && instance != this) {
        node().destroy();
        return;
    }
    instance = this;
}

void JournalUIManager::on_destroy() {
    // Without the check, a discarded duplicate would clear the pointer to the live instance.
    if (instance == this) instance = nullptr;
}

void JournalUIManager::start() {
    if (instance != this) return;
    // Opening the screen: a waiting queue goes first, through the loader, which comes back here.
    opened_ = !AppUtility::GoToLoaderIfQueued(false);
    User& user = UserData::User();
    if (user.modulesData && user.modulesData->data)
        user.modulesData->data->UnlockModule("Painting");
    // Skipped when the loader is taking over; the unlocking above happens either way.
    if (opened_) ResetUI();
}

void JournalUIManager::ResetUI() {
    _mIndex = -1;
    // HideAllScreens hides the indicator as well, so showing it has to come afterwards.
    HideAllScreens();
    ShowIndicator();
    start_routine(OpeningRoutine());
}

Routine JournalUIManager::OpeningRoutine() {
    co_await engine::core::wait(kOpeningDelay);
    if (PlayerPrefManager::JournalModuleStarted())
        ResetIndicator();
    else
        StartTutorial();
}

void JournalUIManager::ResetIndicator() {
    Logger::RegisterEvent("journal");
    HideIndicator();
    // Saving an edit leaves for the closing scene with this flag still set. Finding it here leads
    // back to the entries instead of the menu, and clearing it makes that happen once.
    if (AppUtility::isUpdatingEntry) {
        AppUtility::isUpdatingEntry = false;
        OnJournalEntriesButtonClicked();
        return;
    }
    ShowMenuPanel();
    const User& user = UserData::User();
    // Stays -1 when there is no module data or no "Journal" module, so the prompt below is not
    // shown.
    int totalJournals = -1;
    if (user.modulesData && user.modulesData->data)
        for (const auto& m : user.modulesData->data->modules)
            if (m.name == "Journal") totalJournals = m.total_journals;
    if (totalJournals == 1 && !AppUtility::isFirstJouralDeletion &&
        !AppUtility::isFirstJournalPromptShown) {
        ShowPopUp(900, 400, "Awesome", kFirstEntryMessage, IconType::NONE, PopUpType::OK);
        AppUtility::isFirstJournalPromptShown = true;
    }
}

void JournalUIManager::StartTutorial() {
    HideIndicator();
    Show(tutorialPanel, true);
}

void JournalUIManager::OnHideTutorials() {
    if (!PlayerPrefManager::JournalModuleStarted()) PlayerPrefManager::JournalModuleStarted(true);
    ShowMenuPanel();
}

// ---- Pages ----

void JournalUIManager::HideAllScreens() {
    HideIndicator();
    Show(tutorialPanel, false);
    Show(menuPanel, false);
    for (Node* page : pages) Show(page, false);
    Show(entriesPanel, false);
}

void JournalUIManager::ShowPage(int index) {
    // An index outside the list is ignored. Hiding the previous page is left to the caller.
    if (index >= 0 && index < static_cast<int>(pages.size())) Show(pages[index], true);
}

void JournalUIManager::ShowEntriesPanel() {
    HideAllScreens();
    Show(entriesPanel, true);
}

void JournalUIManager::ShowMenuPanel() {
    HideAllScreens();
    Show(menuPanel, true);
}

void JournalUIManager::OnNextButtonClicked() {
    // With five pages, a new entry goes from -1 to 0, where it is reset, and on to 4; the next
    // press finds the last page and saves. An edit starts at 2, so it never passes the reset.
    if (_mIndex < LastPage(pages)) {
        ++_mIndex;
        HideAllScreens();
        if (_mIndex == 0) UserData::User().journal.ResetCurrentEntry();
        ShowPage(_mIndex);
        return;
    }
    Entry& entry = CurrentEntry();
    if (AppUtility::isUpdatingEntry) {
        // Stamped before the entry is stored and the user saved, so that both include the new
        // time.
        entry.updatedOnTime = engine::data::DateTime::Now();
        EntryChanged();
        (void)UserData::SaveUser();
        ShowIndicator();
        // When this returns true, no request is sent and the closing scene follows at once;
        // otherwise the API manager sends the update.
        if (UserData::MissedAPIs().UpdateJournalEntry(entry, false)) {
            HideIndicator();
            ShowVisualization();
        } else if (auto* api = JournalAPIManager::Instance()) {
            api->UpdateEntry();
        }
        return;
    }
    entry.status = "published";
    entry.created = engine::data::DateTime::Now();
    engine::data::Console::log("JOURNAL_4");
    if (auto* api = JournalAPIManager::Instance()) api->SaveEntry();
}

void JournalUIManager::OnPreviousButtonClicked() {
    // An edit begins on page 2, so going back from there ends it and returns to the list. From
    // later pages it steps back as usual.
    if (AppUtility::isUpdatingEntry && _mIndex == 2) {
        _mIndex = -1;
        AppUtility::isUpdatingEntry = false;
        HideAllScreens();
        Show(entriesPanel, true);
        return;
    }
    if (_mIndex <= 0) {
        _mIndex = -1;
        ShowMenuPanel();
        return;
    }
    --_mIndex;
    HideAllScreens();
    ShowPage(_mIndex);
}

void JournalUIManager::OnJournalEntriesButtonClicked() {
    _mIndex = -1;
    // The panel is only hidden here; ShowEntriesPanel is what brings it up.
    Show(entriesPanel, false);
    if (auto* api = JournalAPIManager::Instance()) api->GetEntries();
}

void JournalUIManager::OnUpdateEntry(const Entry& entry) {
    _mIndex = 2;
    AppUtility::isUpdatingEntry = true;
    // The entry is copied, so the original stays unchanged until EntryChanged stores the edit.
    UserData::User().journal.currentEntry = entry;
    HideAllScreens();
    ShowPage(2);
}

void JournalUIManager::ReloadEntries() {
    if (entriesManager) entriesManager->Reload();
}

// ---- Leaving ----

void JournalUIManager::ShowVisualization() {
    if (CurrentEntry().hasControl)
        GoToBuryStressScene();
    else
        GoToReleaseStressScene();
}

void JournalUIManager::LeaveFor(const char* scene) {
    ShowIndicator();
    AppUtility::isSomethingInProgress = false;
    AppUtility::LoadScene(scene);
}

void JournalUIManager::GoToBuryStressScene() {
    LeaveFor(SceneName::JournalBuryStress);
}
void JournalUIManager::GoToReleaseStressScene() {
    LeaveFor(SceneName::JournalReleaseStress);
}

void JournalUIManager::GoBackToMap() {
    Logger::EndModule();
    LeaveFor(SceneName::MapScene);
}

// ---- Shared widgets ----

void JournalUIManager::ShowIndicator() {
    if (activityIndicator) activityIndicator->ShowIndicator();
}

void JournalUIManager::HideIndicator() {
    if (activityIndicator) activityIndicator->HideIndicator();
}

void JournalUIManager::ShowPopUp(float width, float height, const std::string& title,
                                 const std::string& message, IconType iconType, PopUpType popUpType,
                                 PopUpEventHandler handler) {
    // For 900 by 400 the message is centred at 190 + 200 = 390 and the box becomes 1000 by 770.
    // Small messages get the minimum of 900 by 520. Sizes are set on each call, so none carries
    // over from an earlier pop-up.
    if (msgRect) {
        if (auto* rt = msgRect->rect_transform()) {
            rt->size = {width, height};
            msgRect->node().local_position.y = 190 + height / 2;  // just under the title
        }
        // The box grows with its message area, so a long message never spills out of it.
        if (Node* box = msgRect->node().parent())
            if (auto* rt = engine::ui::RectTransform::of(*box))
                rt->size = {std::max(900.0f, width + 100), std::max(520.0f, height + 370)};
    }
    if (popUpManager)
        popUpManager->ShowPopUp(title, message, iconType, popUpType, std::move(handler));
}

void JournalUIManager::OnButtonClickedDownState(Node* button) {
    // Down and Up use the same step, so the release matches the press.
    if (PressCounts(button)) PressFeedback::Down(button, kPressStep);
}

void JournalUIManager::OnButtonClickedUpState(Node* button) {
    if (PressCounts(button)) PressFeedback::Up(button, kPressStep);
}
