#pragma once
// Painting: the user's painting in progress and the list of saved paintings, kept in the user
// record. Its JSON form is also the body of "user/save/painting". The word board, the canvas,
// the painting and meditation flows and the shrine change it on the main thread.
//
// The string members are null until something sets them, as the service receives them from a
// fresh record; "empty" after a clear is the empty string.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/DateTime.hpp"
#include "engine/data/Fields.hpp"
#include "painting/PaintingInfo.hpp"

struct Painting {
    engine::data::DateTime created_at;        // local time the current painting was started
    std::vector<std::string> words;           // the current feeling words, normally three
    std::optional<std::string> module;        // "meditation" or "painting"
    std::optional<std::string> module_stage;  // "after_meditation", "before_painting", ...
    std::optional<std::string> painting_name;
    // The current painting as Base64 PNG; empty when no painting waits to be sent.
    std::optional<std::string> painting;
    std::optional<std::string> painting_url;
    std::optional<std::string> brush;  // lower case
    std::int32_t meditation_time = 0;  // whole seconds, truncated
    std::vector<PaintingInfo> saved;   // newest first

    // Empties the words and the waiting image.
    void ClearPainting();
    // Drops the waiting image, its file name and the files' address; the words, the module,
    // the stage, the brush and the saved list stay.
    void ClearOnlyPainting();
    // Merges one painting into `saved`: a painting already listed (same file) takes over the
    // other's id and nothing else; a new one is appended and the list sorted newest first.
    void AddName(const PaintingInfo& paintingInfo);
    bool ContainsName(const std::string& name) const;
    // The JSON form (the body of the save request).
    std::string ToString() const;

    bool operator==(const Painting&) const = default;
    WISP_FIELDS(created_at, words, module, module_stage, painting_name, painting, painting_url,
                brush, meditation_time, saved)
};
