#pragma once
// WordData: the feeling-word catalogue kept in the user record. The sign-in replaces its list;
// the word board and the painting canvas read it. Plain data, main thread only.

#include <vector>

#include "engine/data/Fields.hpp"
#include "meditation/Word.hpp"

struct WordData {
    std::vector<Word> words;

    bool operator==(const WordData&) const = default;
    WISP_FIELDS(words)
};
