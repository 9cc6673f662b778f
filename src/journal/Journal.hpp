#pragma once
// Journal: the entry being composed or edited and the cached list of entries, kept in the user
// record. The composer, the entries list and the journal's controller change it on the main
// thread.
//
// `currentEntry` is held by value. While an existing entry is edited, the editor writes its
// changes back to the cached entry with the same `created` (StoreCurrentEntry), so the cache
// and the user record always hold what was typed.

#include <vector>

#include "engine/data/Fields.hpp"
#include "journal/Entry.hpp"

struct Journal {
    Entry currentEntry;
    std::vector<Entry> entries;  // service order, then the entries the service did not return

    // Stamps `createdLocal` from `created`, appends the current entry to the cache and starts a
    // fresh one.
    void AddCurrentEntryToList();
    void ResetCurrentEntry() { currentEntry = Entry{}; }
    // Copies the current entry over the cached entry with the same creation time; false when
    // the cache holds none.
    bool StoreCurrentEntry();
    // The cached entry created at the same instant as `entry` (to the tick), or nullptr.
    Entry* Find(const Entry& entry);

    bool operator==(const Journal&) const = default;
    WISP_FIELDS(currentEntry, entries)
};
