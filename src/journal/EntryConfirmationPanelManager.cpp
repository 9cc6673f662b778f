/*
 * Copies the current entry into the page's widgets each time the page is enabled, so edits made on
 * earlier pages show up.
 */
#include "journal/EntryConfirmationPanelManager.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "journal/EntryDetailsManager.hpp"
#include "journal/JournalUIManager.hpp"

void EntryConfirmationPanelManager::on_enable() {
    const Entry& entry = JournalUIManager::CurrentEntry();
    if (categoryText) categoryText->set_text(entry.category);
    if (messageText) messageText->set_text(entry.message);
    if (lengthNote && messageText) {
        const std::string note =
            EntryDetailsManager::LengthNote(entry.message, messageText->max_characters);
        // An empty note means the whole message fits, and the note's node is then hidden.
        lengthNote->set_text(note);
        lengthNote->node().set_active(!note.empty());
    }
    auto* screen = JournalUIManager::Instance();
    // category_index is checked against the six pictures before it is used as an array position.
    if (categoryImage && screen && entry.category_index >= 0 && entry.category_index < 6)
        categoryImage->set_sprite(screen->categorySprites[entry.category_index]);
}
