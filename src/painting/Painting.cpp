#include "painting/Painting.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Day, month, year, hour, minute and second from "_05_03_2026_18_04_09.png"; false when the
// name does not hold six numbers after its first character.
bool TimeParts(const std::string& file, std::array<int, 6>& out) {
    if (file.empty()) return false;
    std::string rest = file.substr(1);
    rest = rest.substr(0, rest.find('.'));
    std::size_t count = 0, at = 0;
    while (at <= rest.size() && count < out.size()) {
        const std::size_t end = std::min(rest.find('_', at), rest.size());
        if (end > at) {
            int value = 0;
            const char* first = rest.data() + at;
            const char* last = rest.data() + end;
            auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || ptr != last) return false;
            out[count++] = value;
        }
        at = end + 1;
    }
    return count == out.size();
}

}  // namespace

bool PaintingInfo::HasOrderableName() const {
    std::array<int, 6> parts{};
    return TimeParts(file, parts);
}

int PaintingInfo::CompareTo(const PaintingInfo& other) const {
    std::array<int, 6> mine{}, theirs{};
    if (!TimeParts(file, mine) || !TimeParts(other.file, theirs)) return 0;
    // Year, month, day, hour, minute, second.
    for (int field : {2, 1, 0, 3, 4, 5})
        if (mine[field] != theirs[field]) return theirs[field] - mine[field];
    return 0;
}

void Painting::ClearPainting() {
    words.clear();
    painting = std::string();
}

bool Painting::ContainsName(const std::string& name) const {
    return std::any_of(saved.begin(), saved.end(), [&](const PaintingInfo& p) { return p.file == name; });
}

void Painting::AddName(const PaintingInfo& paintingInfo) {
    for (auto& p : saved)
        if (p.file == paintingInfo.file) {
            p.id = paintingInfo.id;
            return;
        }
    saved.push_back(paintingInfo);
    // A name that cannot be ordered leaves the list as it was, the new painting at its end.
    if (!std::all_of(saved.begin(), saved.end(), [](const PaintingInfo& p) { return p.HasOrderableName(); })) return;
    std::stable_sort(saved.begin(), saved.end(),
                     [](const PaintingInfo& a, const PaintingInfo& b) { return a.CompareTo(b) < 0; });
}
