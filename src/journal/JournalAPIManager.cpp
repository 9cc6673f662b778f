/*
 * Sends new entries, changes and list requests to the service, or works from the user record when
 * there is no connection or no RequestAPI. Each online operation shows the busy indicator, sets
 * its own response handler and submits; the handler later checks the status code, updates the
 * record where needed and moves the screen on. Offline, a save is queued and the follow-up steps
 * run at once. The helpers below look the screen up afresh at each call and do nothing when it is
 * gone.
 */
#include "journal/JournalAPIManager.hpp"

#include <chrono>
#include <cmath>

#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "journal/EntriesData.hpp"
#include "journal/JournalUIManager.hpp"

namespace {

JournalUIManager* Screen() {
    return JournalUIManager::Instance();
}

void ShowBusy() {
    if (auto* s = Screen()) s->ShowIndicator();
}

void HideBusy() {
    if (auto* s = Screen()) s->HideIndicator();
}

void ReopenList() {
    if (auto* s = Screen()) s->OnJournalEntriesButtonClicked();
}

void GoOnAfterSave(bool hasControl) {
    if (auto* s = Screen()) {
        if (hasControl)
            s->GoToBuryStressScene();
        else
            s->GoToReleaseStressScene();
    }
}

// Null when the modules data is absent, so callers must check before counting.
ModuleDetails* JournalModule() {
    User& user = UserData::User();
    if (!user.modulesData || !user.modulesData->data) return nullptr;
    return user.modulesData->data->GetModule("Journal");
}

}  // namespace

void JournalAPIManager::awake() {
    // A second instance must leave before it registers itself or looks for a RequestAPI.
    if (instance && instance != this) {
        node().destroy();
        return;
    }
    instance = this;
    if (!requestAPI) requestAPI = node().get<RequestAPI>();
}

void JournalAPIManager::start() {
    // An instance that awake turned away must not start the module's log.
    if (instance != this) return;
    Logger::StartJournalModule();
}

void JournalAPIManager::on_destroy() {
    // Only the registered instance clears the pointer; a duplicate being destroyed must leave the
    // first one reachable.
    if (instance == this) instance = nullptr;
}

// ---- Saving a new entry ----

RequestData JournalAPIManager::QueuedSave(const Entry& entry) {
    RequestData request;
    request.type = APIType::POST;
    request.endpoint = kSaveEndpoint;
    // The queued body is the same JSON that the online save posts to the same endpoint. It is a
    // snapshot, so later changes to the entry do not reach it.
    request.json = engine::json::to_text(entry);
    return request;
}

void JournalAPIManager::Queue(const Entry& entry) {
    UserData::MissedAPIs().AddRequest(QueuedSave(entry));
}

void JournalAPIManager::CountNewEntry() {
    if (ModuleDetails* journal = JournalModule()) {
        ++journal->total_journals;
        UserData::User().modulesData->data->IncrementTotalAndGetKey("Journal");
    }
}

// Offline, the order matters: the entry is queued and its control flag read before
// AddCurrentEntryToList, which replaces the current entry with a fresh one. Online, the entry
// stays current until the answer arrives.
void JournalAPIManager::SaveEntry() {
    ShowBusy();
    Journal& journal = UserData::User().journal;
    if (InternetReachability::IsConnected() && requestAPI) {
        // Assigned rather than added, so a handler left from an earlier operation does not receive
        // this answer as well.
        requestAPI->onResponse = {[this](const CompletedRequest& r) { OnJournalEntrySaved(r); }};
        requestAPI->SubmitPostRequest(kSaveEndpoint, engine::json::to_text(journal.currentEntry));
        return;
    }
    Queue(journal.currentEntry);
    CountNewEntry();
    (void)UserData::SaveMissedAPIs();
    HideBusy();
    // Copied now because the next call resets the entry the flag belongs to.
    const bool hasControl = journal.currentEntry.hasControl;
    journal.AddCurrentEntryToList();
    (void)UserData::SaveUser();
    GoOnAfterSave(hasControl);
}

void JournalAPIManager::OnJournalEntrySaved(const CompletedRequest& request) {
    // A refused save is neither counted nor cached, and the current entry keeps its text.
    if (request.statusCode != 200) {
        engine::data::Console::log("<color=#ff8080>JOURNAL save failed</color> " +
                                   request.bodyText);
        HideBusy();
        return;
    }
    engine::data::Console::log("JOURNAL_2");
    CountNewEntry();
    Journal& journal = UserData::User().journal;
    // Read before the append, as in the offline path; afterwards it would be the default of a
    // fresh entry.
    const bool hasControl = journal.currentEntry.hasControl;
    journal.AddCurrentEntryToList();
    (void)UserData::SaveUser();
    GoOnAfterSave(hasControl);
    AppUtility::isFirstJournalPromptShown = false;
}

// ---- Saving a change ----

void JournalAPIManager::UpdateEntry() {
    ShowBusy();
    const Entry& entry = UserData::User().journal.currentEntry;
    if (InternetReachability::IsConnected() && requestAPI) {
        requestAPI->onResponse = {
            [this](const CompletedRequest& r) { OnUpdateEntryResponseReceived(r); }};
        requestAPI->SubmitPostRequest(kSaveEndpoint, engine::json::to_text(entry));
        return;
    }
    Queue(entry);
    (void)UserData::SaveUser();
    (void)UserData::SaveMissedAPIs();
    HideBusy();
    // While the flag is set, the visualization is shown and the list is not reopened here. A
    // cleared flag skips the visualization for this one change: it is set again for the next, and
    // the list opens directly.
    if (AppUtility::showVisualization) {
        if (auto* s = Screen()) s->ShowVisualization();
        return;
    }
    AppUtility::showVisualization = true;
    AppUtility::isFirstJouralDeletion = true;
    ReopenList();
}

void JournalAPIManager::OnUpdateEntryResponseReceived(const CompletedRequest& request) {
    // Hidden before the status check, so a refusal does not leave the indicator running.
    HideBusy();
    if (request.statusCode != 200) {
        engine::data::Console::log("<color=#ff8080>JOURNAL change refused</color> " +
                                   request.bodyText);
        return;
    }
    if (AppUtility::showVisualization) {
        if (auto* s = Screen()) s->ShowVisualization();
        return;
    }
    AppUtility::showVisualization = true;
    ReopenList();
}

// ---- The list ----

bool JournalAPIManager::HasPublished(const std::vector<Entry>& entries) {
    // Deleted entries can stay in the list under their other status, so a list that is not empty
    // may still have nothing to show.
    for (const Entry& e : entries)
        if (e.status == "published") return true;
    return false;
}

// Changes `fetched` in place: service order is kept, and unmatched cached entries follow in cache
// order. For example, a cached entry 0.4 seconds from a fetched one overwrites it, while one
// exactly 1 second away is appended, since the comparison is strict.
void JournalAPIManager::MergeEntries(std::vector<Entry>& fetched,
                                     const std::vector<Entry>& cached) {
    using engine::data::DateTime;
    for (const Entry& local : cached) {
        bool replaced = false;
        for (Entry& remote : fetched) {
            // The absolute value lets the local time lie on either side of the fetched one.
            const auto apart = std::llabs(remote.createdLocal.Ticks() - local.createdLocal.Ticks());
            if (apart < DateTime::TicksPerSecond) {
                remote = local;  // the local copy wins
                replaced = true;
                // Stopping here limits a cached entry to one replacement, even if several fetched
                // ones are close enough.
                break;
            }
        }
        if (!replaced) fetched.push_back(local);
    }
}

// True means the list is known and holds nothing published, so the menu returns with an invitation
// to write. False means no list could be read and there is no cache to fall back on; the panel
// then stays as it is.
void JournalAPIManager::ShowNothingToShow(bool fetched) {
    auto* s = Screen();
    if (!s) return;
    if (fetched) {
        s->ShowMenuPanel();
        s->ShowPopUp(800, 200, "Journal Entries", "Wisp is excited for you to start writing!",
                     IconType::SUCCESS, PopUpType::OK);
    } else {
        s->ShowPopUp(800, 200, "Information", "Sorry there is no data to show at this moment.",
                     IconType::SUCCESS, PopUpType::OK);
    }
}

void JournalAPIManager::GetEntries() {
    ShowBusy();
    if (InternetReachability::IsConnected() && requestAPI) {
        requestAPI->onResponse = {
            [this](const CompletedRequest& r) { OnJournalEntriesFetched(r); }};
        requestAPI->SubmitRequest(kListEndpoint, "");
        return;
    }
    // Offline, the cache alone decides what is shown.
    HideBusy();
    if (HasPublished(UserData::User().journal.entries)) {
        if (auto* s = Screen()) s->ShowEntriesPanel();
    } else {
        ShowNothingToShow(true);
    }
}

void JournalAPIManager::OnJournalEntriesFetched(const CompletedRequest& request) {
    if (requestAPI) requestAPI->onResponse.clear();
    HideBusy();
    Journal& journal = UserData::User().journal;
    EntriesData data;
    // The tests run in order, so the body is parsed only on a 200 and the inner list is touched
    // only once both levels are known to exist.
    const bool readable = request.statusCode == 200 &&
                          engine::json::from_text(request.bodyText, data) && data.data &&
                          data.data->journals;
    if (readable) {
        std::vector<Entry> list = std::move(*data.data->journals);
        // MergeEntries compares `createdLocal`, so the fetched entries need theirs before the
        // merge.
        for (Entry& e : list) e.createdLocal = e.created.ToLocalTime();
        MergeEntries(list, journal.entries);
        // The cache is replaced only after its own entries have been merged into the new list, so
        // those waiting in the offline queue are not lost.
        journal.entries = std::move(list);
        (void)UserData::SaveUser();
        if (HasPublished(journal.entries)) {
            if (auto* s = Screen()) s->ShowEntriesPanel();
        } else {
            ShowNothingToShow(true);
        }
        return;
    }
    // A refusal, a failed transfer, or a 200 without a list: the cache stays as it is.
    if (!journal.entries.empty()) {
        if (auto* s = Screen()) s->ShowEntriesPanel();
    } else {
        ShowNothingToShow(false);
    }
}
