/*
 * Fills the message page from the current entry whenever the page is enabled, and carries typed
 * text back into that entry. Both events of the field, wired once in awake, end in Take, which
 * updates the limit note and Next, then stores the text and reports the change. The entry itself
 * lives with JournalUIManager, so this page holds no copy of it.
 */
#include "journal/EntryPanelManager.hpp"

#include <array>

#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "journal/JournalUIManager.hpp"

namespace {

const std::array<const char*, 6> kPlaceholders{
    "Relationships are on my mind because...", "Career is on my mind because...",
    "Finances are on my mind because...",      "Health is on my mind because...",
    "Family is on my mind because...",         "Other things are on my mind because...",
};

}  // namespace

// Indexes 0 to 5 give a text; -1 or 6 gives an empty string, which on_enable takes as "keep the
// present placeholder".
std::string EntryPanelManager::PlaceHolderText(int categoryID) {
    if (categoryID < 0 || categoryID >= static_cast<int>(kPlaceholders.size())) return "";
    return kPlaceholders[categoryID];
}

// An empty string is blank too, because the search then finds nothing.
bool EntryPanelManager::IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

void EntryPanelManager::awake() {
    if (!messageInputField) return;
    messageInputField->character_limit = kMessageLimit;
    messageInputField->on_value_changed.add(
        [this](const std::string& v) { OnMessageValueChanged(v); });
    messageInputField->on_end_edit.add([this](const std::string& v) { OnMessageEndEdit(v); });
}

void EntryPanelManager::on_enable() {
    const Entry& entry = JournalUIManager::CurrentEntry();
    if (categoryLabel) categoryLabel->set_text(entry.category);
    if (messageInputField) {
        // An index outside the six leaves the placeholder as it was.
        if (const std::string placeholder = PlaceHolderText(entry.category_index);
            !placeholder.empty())
            messageInputField->placeholder = placeholder;
        // Filled without notifying, or Take would run and report a change the user never made.
        messageInputField->set_text_without_notify(entry.message);
    }
    if (categoryImage) {
        if (auto* screen = JournalUIManager::Instance();
            screen && entry.category_index >= 0 &&
            entry.category_index < static_cast<int>(screen->categorySprites.size()))
            categoryImage->set_sprite(screen->categorySprites[entry.category_index]);
    }
    // The silent fill above raises no event, so Next has to be set here from the stored message.
    if (nextButton) nextButton->set_interactable(!IsBlank(entry.message));
    if (limitNote) limitNote->node().set_active(false);
}

void EntryPanelManager::Take(const std::string& value) {
    // Characters are counted, not bytes, to match the field's limit: 127999 hides the note, 128000
    // shows it.
    if (limitNote && messageInputField)
        limitNote->node().set_active(static_cast<int>(engine::ui::utf8_length(value)) >=
                                     kMessageLimit);
    // Returning before the store is what keeps the last text that was not blank.
    if (IsBlank(value)) {
        if (nextButton) nextButton->set_interactable(false);
        return;
    }
    if (nextButton) nextButton->set_interactable(true);
    JournalUIManager::CurrentEntry().message = value;
    JournalUIManager::EntryChanged();
}

void EntryPanelManager::OnMessageValueChanged(const std::string& value) {
    Take(value);
}
void EntryPanelManager::OnMessageEndEdit(const std::string& value) {
    Take(value);
}
