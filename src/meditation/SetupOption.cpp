/*
 * Turns option names into values and finds or colours toggles for the choosers. Read builds on
 * Split and Number, and bad input comes back as an empty optional or null.
 */
#include "meditation/SetupOption.hpp"

#include <charconv>

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

std::vector<std::string> SetupOption::Split(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "2:10" gives "2", then start moves to 2 and the rest gives "10". After a final ':' start
    // equals the size, which substr still accepts, and the empty part is dropped.
    while (start <= name.size()) {
        const std::size_t end = name.find(':', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::optional<int> SetupOption::Number(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // Rejects overflow and leftovers such as "12a"; "-1" is accepted.
    if (error != std::errc() || end != last || text.empty()) return std::nullopt;
    return value;
}

std::optional<SetupOption::Parts> SetupOption::Read(const engine::ui::Toggle& option, int numberPart) {
    const auto parts = Split(option.node().name());
    // The size test comes first, since it keeps the index within the parts.
    if (parts.size() < 2 || !Number(parts[static_cast<std::size_t>(numberPart)])) return std::nullopt;
    return Parts{parts[0], parts[1]};
}

std::optional<int> SetupOption::LastDigit(const std::string& name) {
    // Reads one character, so a name ending in "12" gives 2.
    if (name.empty() || name.back() < '0' || name.back() > '9') return std::nullopt;
    return name.back() - '0';
}

engine::ui::Text* SetupOption::Label(const engine::ui::Toggle& option) {
    const auto& children = option.node().children();
    // A toggle with fewer than two children has no label, and Colour then does nothing.
    return children.size() > 1 ? children[1]->get<engine::ui::Text>() : nullptr;
}

void SetupOption::Colour(const engine::ui::Toggle& option, bool white) {
    if (auto* label = Label(option)) label->style.color = white ? kWhite : kBrown;
}

engine::ui::Toggle* SetupOption::FirstOn(const engine::ui::ToggleGroup* group) {
    if (!group) return nullptr;
    const auto on = group->active_toggles();
    return on.empty() ? nullptr : on.front();
}
