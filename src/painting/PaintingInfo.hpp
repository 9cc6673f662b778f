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
#include "meditation/WordData.hpp"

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

    PaintingInfo() = default;
    // Each word text is looked up in `catalogue` (case does not count) and its entry appended
    // in order; a text the catalogue lacks gives a null entry.
    PaintingInfo(const std::vector<std::string>& words, const WordData& catalogue);
    PaintingInfo(std::string fileName, const std::vector<std::string>& words, const WordData& catalogue);

    // Orders paintings newest first by the time in their file names: negative when this one
    // is the later. Names that do not hold six numbers compare as equal (0).
    int CompareTo(const PaintingInfo& other) const;
    // The day, month, year, hour, minute and second a file name "_dd_MM_yyyy_HH_mm_ss.png"
    // holds; false when it does not hold six numbers after its first character.
    static bool ReadFileTime(const std::string& file, int (&fields)[6]);
    std::string ToString() const;

    bool operator==(const PaintingInfo&) const = default;
    WISP_FIELDS(id, meditation_time, file, created_at, brush, user_painting_words)
};
