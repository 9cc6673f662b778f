#pragma once
// Journal: the entry being composed or edited and the cached list of entries, kept in the user
// record. The composer, the entries list and the journal's controller change it on the main
// thread.
//
// `currentEntry` is held by value. While an existing entry is edited, the editor must write
// its changes back to the cached entry with the same `created` (or edit that element in place);
// a copy alone does not change the cache.

#include <vector>

#include "engine/data/Fields.hpp"
#include "journal/Entry.hpp"

struct Journal {
    Entry currentEntry;
    std::vector<Entry> entries;  // service order, then the entries the service did not return

    bool operator==(const Journal&) const = default;
    WISP_FIELDS(currentEntry, entries)
};
