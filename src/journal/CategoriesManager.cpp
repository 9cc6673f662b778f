/*
 * Ties a row of toggles to the current entry's category. Enabling the page collects the toggles,
 * turns on the one at the entry's saved position and subscribes to them all; disabling it
 * unsubscribes. A change reaches OnCategoryValueChanged, which reads the index from the toggle's
 * name and stores name and index together.
 */
#include "journal/CategoriesManager.hpp"

#include <sstream>

#include "engine/core/Node.hpp"
#include "engine/ui/Toggle.hpp"
#include "journal/JournalUIManager.hpp"

using engine::ui::Toggle;

// "Category:3" gives 3, which is "Health". "Category:6" is out of range, "Category:3x" leaves a
// character unread, and a part that is no number makes stoi throw; all of these give none.
std::optional<int> CategoriesManager::IndexIn(const std::string& objectName) {
    std::vector<std::string> parts;
    std::stringstream in(objectName);
    for (std::string part; std::getline(in, part, ':');)
        if (!part.empty()) parts.push_back(part);
    if (parts.size() < 2) return std::nullopt;
    try {
        std::size_t used = 0;
        const int index = std::stoi(parts[1], &used);
        if (used != parts[1].size() || index < 0 || index >= static_cast<int>(categoryNames.size()))
            return std::nullopt;
        return index;
    } catch (...) {
        return std::nullopt;
    }
}

void CategoriesManager::on_enable() {
    toggles.clear();
    listeners_.clear();
    if (!container) return;
    Entry& entry = JournalUIManager::CurrentEntry();
    int i = 0;
    for (const auto& child : container->children()) {
        auto* toggle = child->get<Toggle>();
        if (!toggle) continue;
        if (i == entry.category_index) {
            // Set before this toggle's own listener is added, so restoring the choice does not
            // call back through it.
            toggle->set_is_on(true);
            if (auto index = IndexIn(child->name())) entry.category = categoryNames[*index];
        }
        listeners_.push_back(
            toggle->on_value_changed.add([this, toggle](bool) { OnCategoryValueChanged(toggle); }));
        toggles.push_back(toggle);
        ++i;
    }
    if (!toggles.empty()) OnCategoryValueChanged(toggles.front());
    JournalUIManager::EntryChanged();
}

void CategoriesManager::on_disable() {
    // toggles and listeners_ are filled in step, so the same position in both belongs to one
    // subscription.
    for (std::size_t i = 0; i < toggles.size() && i < listeners_.size(); ++i)
        toggles[i]->on_value_changed.remove(listeners_[i]);
    listeners_.clear();
}

void CategoriesManager::OnCategoryValueChanged(Toggle* toggle) {
    // A toggle being switched off also reports a change; only the one now on may write the entry.
    if (!toggle || !toggle->is_on()) return;
    const auto index = IndexIn(toggle->node().name());
    if (!index) return;
    Entry& entry = JournalUIManager::CurrentEntry();
    entry.category = categoryNames[*index];
    entry.category_index = *index;
    JournalUIManager::EntryChanged();
}
