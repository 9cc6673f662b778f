#pragma once
// WordData: the feeling-word catalogue kept in the user record. The sign-in replaces its list;
// the word board and the painting canvas read it. Plain data, main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Fields.hpp"
#include "engine/render/Types.hpp"
#include "meditation/Word.hpp"

struct WordData {
    std::vector<Word> words;

    // The colour of the first word whose text equals `text` exactly (case counts), opaque;
    // transparent black when none does.
    engine::render::Color GetColourForWord(const std::string& text) const {
        for (const auto& w : words)
            if (w.text == text) return Word::Channel(w.r, w.g, w.b);
        return {0, 0, 0, 0};
    }
    // The first word whose text matches `text` when both are upper-cased; none when none does.
    std::optional<Word> GetWord(const std::string& text) const {
        auto upper = [](std::string s) {
            for (char& c : s)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return s;
        };
        const std::string wanted = upper(text);
        for (const auto& w : words)
            if (upper(w.text) == wanted) return w;
        return std::nullopt;
    }

    bool operator==(const WordData&) const = default;
    WISP_FIELDS(words)
};
