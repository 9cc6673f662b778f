/*
 * Builds the entry for a saved painting and orders entries by the time written in their file
 * names, which ReadFileTime parses for CompareTo.
 */
#include "painting/PaintingInfo.hpp"

#include <cctype>

#include "engine/data/Json.hpp"

PaintingInfo::PaintingInfo(const std::vector<std::string>& words, const WordData& catalogue) {
    user_painting_words.reserve(words.size());
    for (const auto& w : words) user_painting_words.push_back(catalogue.GetWord(w));
}

PaintingInfo::PaintingInfo(std::string fileName, const std::vector<std::string>& words, const WordData& catalogue)
    : PaintingInfo(words, catalogue) {
    file = std::move(fileName);
}

bool PaintingInfo::ReadFileTime(const std::string& file, int (&fields)[6]) {
    if (file.empty()) return false;
    // The first character and everything from the first dot are cut off:
    // "_05_03_2026_18_04_09.png" leaves "05_03_2026_18_04_09", read as 5, 3, 2026, 18, 4, 9.
    std::string stem = file.substr(1);
    stem = stem.substr(0, stem.find('.'));
    int count = 0;
    std::size_t at = 0;
    while (at <= stem.size() && count < 6) {
        const std::size_t end = std::min(stem.find('_', at), stem.size());
        const std::string part = stem.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        // Nine digits at most fit an int, so stoi cannot overflow; longer parts make the name
        // unreadable.
        if (part.size() > 9) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        fields[count++] = std::stoi(part);
    }
    return count == 6;
}

int PaintingInfo::CompareTo(const PaintingInfo& other) const {
    int mine[6], theirs[6];
    if (!ReadFileTime(file, mine) || !ReadFileTime(other.file, theirs)) return 0;
    // Fields are day, month, year, hour, minute, second; compared from the year down.
    for (int i : {2, 1, 0, 3, 4, 5})
        if (mine[i] != theirs[i]) return theirs[i] - mine[i];
    return 0;
}

std::string PaintingInfo::ToString() const { return engine::json::dump(engine::json::write(*this)); }
