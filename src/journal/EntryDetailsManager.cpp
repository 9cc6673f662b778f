/*
 * Shows its own copy of one entry. SetValues stores the copy and on_enable writes it into the
 * widgets, so a hidden screen fills itself once it is activated.
 */
#include "journal/EntryDetailsManager.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextArea.hpp"
#include "journal/EntryManager.hpp"

void EntryDetailsManager::SetValues(const Entry& entry) {
    _mEntry = entry;
    // A screen already in view gets no new enable, so the texts are refreshed by hand.
    if (node().active_in_hierarchy()) on_enable();
}

std::string EntryDetailsManager::ControlLine(const Entry& entry) {
    return std::string(entry.hasControl ? "Under Control" : "Not under Control") + ", " +
           entry.hasControlMessage.value_or("");
}

namespace {

std::string Grouped(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 12345 has three left at i =
        // 2 and becomes "12,345".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string EntryDetailsManager::LengthNote(const std::string& message, int shown) {
    // Counts UTF-8 characters rather than bytes, so accented letters do not bring the note up
    // early. A limit of zero or less gives no note.
    const std::size_t total = engine::ui::utf8_length(message);
    if (shown <= 0 || total <= static_cast<std::size_t>(shown)) return "";
    return "A long entry: the first " + Grouped(static_cast<std::size_t>(shown)) + " of its " +
           Grouped(total) + " characters are shown here. Edit it to read on.";
}

void EntryDetailsManager::on_enable() {
    if (dateText) dateText->set_text(EntryManager::ShortDate(_mEntry.created));
    if (controlText) controlText->set_text(ControlLine(_mEntry));
    if (categoryText) categoryText->set_text(_mEntry.category);
    if (messageText) {
        messageText->set_text_without_notify(_mEntry.message);
        // Starts at the top, whatever position the entry shown before was scrolled to.
        messageText->set_scroll_offset(0);
    }
}

void EntryDetailsManager::OnCloseClicked() {
    node().set_active(false);
}
