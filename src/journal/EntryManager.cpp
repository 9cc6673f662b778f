/*
 * Drives one row of the entries list: it shows the date and message and handles open, edit and
 * delete. The row works on the cached entry through a pointer, so a deletion changes the user
 * record itself. Deleting asks first, then marks the entry, saves the user and passes the change
 * on to the service side.
 */
#include "journal/EntryManager.hpp"

#include <clocale>
#include <ctime>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "journal/EntryDetailsManager.hpp"
#include "journal/JournalAPIManager.hpp"
#include "journal/JournalUIManager.hpp"

std::string EntryManager::ShortDate(const engine::data::DateTime& time) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = time.Year() - 1900;
    tm.tm_mon = time.Month() - 1;
    tm.tm_mday = time.Day();
    tm.tm_hour = time.Hour();
    tm.tm_min = time.Minute();
    tm.tm_wday = time.DayOfWeek();
    char out[64];
    // "%x" is the date form of the current C locale. strftime returns 0 if the text does not fit,
    // which yields an empty string.
    const std::size_t n = std::strftime(out, sizeof out, "%x", &tm);
    return std::string(out, n);
}

// Only stores the pointers; the texts are written in on_enable, so call this before the row is
// activated.
void EntryManager::SetValues(Entry* entry, EntriesManager* entriesManager) {
    _mEntry = entry;
    _mEntriesManager = entriesManager;
}

void EntryManager::on_enable() {
    if (!_mEntry) return;
    if (dateText) dateText->set_text(ShortDate(_mEntry->created));
    if (messageText) messageText->set_text(_mEntry->message);
}

void EntryManager::OnEntryClicked() {
    if (!detailsScreen || !_mEntry) return;
    // The values go in first, so the screen already holds this entry when activation fills its
    // texts.
    detailsScreen->SetValues(*_mEntry);
    detailsScreen->node().set_active(true);
}

void EntryManager::OnUpdateButtonClicked() {
    if (auto* screen = JournalUIManager::Instance(); screen && _mEntry)
        screen->OnUpdateEntry(*_mEntry);
}

void EntryManager::OnDeleteButtonClicked() {
    auto* screen = JournalUIManager::Instance();
    if (!screen) return;
    // The answer comes later, and the list may have destroyed this row by then; the Ref lets the
    // callback check that before deleting.
    engine::core::Ref<EntryManager> self(this);
    screen->ShowPopUp(800, 200, "Information", kDeleteQuestion, IconType::WARNING, PopUpType::YESNO,
                      [self](PopUpEventType answer) {
                          if (answer == PopUpEventType::YES && self) self->DeleteEntry();
                      });
}

// The entry stays in the cache with status "deleted", and the list leaves it out at its next
// build. The status, the time and the lowered count are all set before SaveUser, so they belong to
// the record being saved.
void EntryManager::DeleteEntry() {
    if (!_mEntry) return;
    Entry& entry = *_mEntry;
    entry.status = "deleted";
    entry.deletedOnTime = engine::data::DateTime::Now();
    User& user = UserData::User();
    user.journal.currentEntry = entry;
    if (user.modulesData && user.modulesData->data)
        if (ModuleDetails* journal = user.modulesData->data->GetModule("Journal"))
            --journal->total_journals;
    (void)UserData::SaveUser();
    const Entry deleted = entry;
    // On true the list is reopened here, which rebuilds its rows without the entry; otherwise the
    // API manager's UpdateEntry takes over.
    if (UserData::MissedAPIs().UpdateJournalEntry(deleted, true)) {
        AppUtility::showVisualization = true;
        AppUtility::isFirstJouralDeletion = true;
        if (auto* screen = JournalUIManager::Instance()) screen->OnJournalEntriesButtonClicked();
        return;
    }
    AppUtility::showVisualization = false;
    if (auto* api = JournalAPIManager::Instance()) api->UpdateEntry();
}
