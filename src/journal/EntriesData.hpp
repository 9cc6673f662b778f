#pragma once
// EntriesData: the answer to "user/journals", the service's list of journal entries. Read by
// the journal's controller. It carries no status code of its own. Plain data, main thread only.
//
// `data` and `journals` stay absent when the body lacks them, so a reader can leave the cache
// unchanged rather than replace it with nothing.

#include <optional>
#include <vector>

#include "engine/data/Fields.hpp"
#include "journal/Entry.hpp"

struct Entries {
    std::optional<std::vector<Entry>> journals;

    bool operator==(const Entries&) const = default;
    WISP_FIELDS(journals)
};

struct EntriesData {
    std::optional<Entries> data;

    bool operator==(const EntriesData&) const = default;
    WISP_FIELDS(data)
};
