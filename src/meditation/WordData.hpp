#pragma once
// WordData: the feeling-word catalogue kept in the user record. The sign-in replaces its list;
// the word board and the painting canvas read it. Plain data, main thread only.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Fields.hpp"
#include "meditation/Word.hpp"

struct WordData {
    std::vector<Word> words;

    // The colour of the first word whose text is exactly `text` (case counts); fully
    // transparent black when there is none.
    engine::render::Color GetColourForWord(const std::string& text) const {
        for (const Word& w : words)
            if (w.text == text) return w.GetColor();
        return {0, 0, 0, 0};
    }
    // The first word whose text matches `text` in any letter case; none when no word does.
    std::optional<Word> GetWord(const std::string& text) const {
        const std::string wanted = Upper(text);
        for (const Word& w : words)
            if (Upper(w.text) == wanted) return w;
        return std::nullopt;
    }

    bool operator==(const WordData&) const = default;
    WISP_FIELDS(words)

private:
    static std::string Upper(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    }
};
