#pragma once
// JournalAPIManager: the journal screen's three service operations: save a new entry, save a
// change (an edit or a deletion), and fetch the list, merging it with the entries cached in
// the user record. Offline, saves go into the offline queue and apply locally at once. It
// works on `User.journal.currentEntry` and tells the screen (JournalUIManager) what to show.
// It sits on the journal screen with its RequestAPI; the first instance of a run of the screen
// is `instance`, a second one destroys its own node. Main thread only; the handlers run on a
// later frame and guard themselves against a screen that has gone.

#include <vector>

#include "core/net/APIData.hpp"
#include "core/net/RequestData.hpp"
#include "engine/core/Controller.hpp"
#include "journal/Entry.hpp"

class RequestAPI;

class JournalAPIManager : public engine::core::Controller {
  public:
    static inline JournalAPIManager* instance = nullptr;
    static JournalAPIManager* Instance() { return instance; }

    static constexpr const char* kSaveEndpoint = "user/journal/save";
    static constexpr const char* kListEndpoint = "user/journals";

    RequestAPI* requestAPI = nullptr;

    void SaveEntry();
    void UpdateEntry();
    void GetEntries();
    void OnJournalEntrySaved(const CompletedRequest& request);
    void OnUpdateEntryResponseReceived(const CompletedRequest& request);
    void OnJournalEntriesFetched(const CompletedRequest& request);

    // The merge of a fetch: each cached entry replaces the first fetched entry whose
    // `createdLocal` lies within one second of its own, or joins the end.
    static void MergeEntries(std::vector<Entry>& fetched, const std::vector<Entry>& cached);
    // Whether any entry has status "published", exactly.
    static bool HasPublished(const std::vector<Entry>& entries);
    // The queued form of a save of `entry`.
    static RequestData QueuedSave(const Entry& entry);

    void awake() override;
    void start() override;
    void on_destroy() override;

  private:
    void Queue(const Entry& entry);
    void CountNewEntry();
    void ShowNothingToShow(bool fetched);
};
