/*
 * Moves the composed entry into the cache and finds cached entries by the exact ticks of their
 * creation time.
 */
#include "journal/Journal.hpp"

void Journal::AddCurrentEntryToList() {
    currentEntry.createdLocal = currentEntry.created;
    entries.push_back(currentEntry);
    ResetCurrentEntry();
}

// The pointer is good only until `entries` grows or is replaced.
Entry* Journal::Find(const Entry& entry) {
    for (Entry& cached : entries)
        if (cached.created.Ticks() == entry.created.Ticks()) return &cached;
    return nullptr;
}

bool Journal::StoreCurrentEntry() {
    Entry* cached = Find(currentEntry);
    if (!cached) return false;
    *cached = currentEntry;
    return true;
}
