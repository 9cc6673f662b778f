#include "journal/EntryDetailsManager.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "journal/EntryManager.hpp"

void EntryDetailsManager::SetValues(const Entry& entry) {
    _mEntry = entry;
    if (node().active_in_hierarchy()) on_enable();
}

std::string EntryDetailsManager::ControlLine(const Entry& entry) {
    return std::string(entry.hasControl ? "Under Control" : "Not under Control") + ", " +
           entry.hasControlMessage.value_or("");
}

void EntryDetailsManager::on_enable() {
    if (dateText) dateText->set_text(EntryManager::ShortDate(_mEntry.created));
    if (controlText) controlText->set_text(ControlLine(_mEntry));
    if (categoryText) categoryText->set_text(_mEntry.category);
    if (messageText) messageText->set_text(_mEntry.message);
}

void EntryDetailsManager::OnCloseClicked() { node().set_active(false); }
