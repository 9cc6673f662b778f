/*
 * Edits the painting in progress and merges finished ones into the saved list, where the file name
 * decides whether two entries are the same.
 */
#include "painting/Painting.hpp"

#include <algorithm>

#include "engine/data/Json.hpp"

void Painting::ClearPainting() {
    words.clear();
    painting = "";
}

void Painting::ClearOnlyPainting() {
    painting = "";
    painting_name = "";
    painting_url = "";
}

bool Painting::ContainsName(const std::string& name) const {
    return std::any_of(saved.begin(), saved.end(), [&](const PaintingInfo& p) { return p.file == name; });
}

void Painting::AddName(const PaintingInfo& paintingInfo) {
    for (auto& p : saved) {
        if (p.file == paintingInfo.file) {
            p.id = paintingInfo.id;
            return;
        }
    }
    saved.push_back(paintingInfo);
    // A name that holds no time cannot be placed: the list keeps its order, the new one last.
    int fields[6];
    for (const auto& p : saved)
        if (!PaintingInfo::ReadFileTime(p.file, fields)) return;
    // CompareTo gives 0 for an unreadable name, which would tie it with names that differ from one
    // another. That is no valid order for a sort, hence the check of every name first.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const PaintingInfo& a, const PaintingInfo& b) { return a.CompareTo(b) < 0; });
}

std::string Painting::ToString() const { return engine::json::dump(engine::json::write(*this)); }
