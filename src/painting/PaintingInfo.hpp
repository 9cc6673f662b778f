#pragma once
// PaintingInfo: one saved painting, kept newest first in Painting.saved and listed back by the
// service. The canvas, the shrine's sync and the painting hall use it on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/DateTime.hpp"
#include "engine/data/Fields.hpp"
#include "meditation/Word.hpp"

struct PaintingInfo {
    std::int32_t id = 0;  // the service's id; 0 until the service's list has been merged
    std::int32_t meditation_time = 0;  // whole seconds, truncated
    std::string file;  // file name in the painting directory; the painting's identity
    engine::data::DateTime created_at;
    std::optional<std::string> brush;  // lower case; null when no brush was picked
    // A word the catalogue lacks stays as a null entry, so the list keeps its positions.
    std::vector<std::optional<Word>> user_painting_words;

    // The PNG bytes read from `file`. Held in memory only: not in the field list, so it is
    // never written to JSON, sent, or stored in the user record.
    std::vector<std::uint8_t> bytes;

    // Orders by the time in the file name ("_dd_MM_yyyy_HH_mm_ss.png"): the other painting's
    // value minus this one's at the first field that differs, so later paintings sort first.
    int CompareTo(const PaintingInfo& other) const;
    // Whether `file` has six numeric parts to be ordered by.
    bool HasOrderableName() const;

    bool operator==(const PaintingInfo&) const = default;
    WISP_FIELDS(id, meditation_time, file, created_at, brush, user_painting_words)
};
