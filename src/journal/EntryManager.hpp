#pragma once
// EntryManager: one row of the entries panel: the date and text of one cached entry (the very
// record in `User.journal.entries`), and its three actions: details, edit, delete (after a
// yes/no question; a deletion is a save with status "deleted"). Made by EntriesManager; main
// thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/data/DateTime.hpp"

namespace engine::ui {
class Text;
}

struct Entry;
class EntriesManager;
class EntryDetailsManager;

class EntryManager : public engine::core::Controller {
  public:
    engine::ui::Text* dateText = nullptr;
    engine::ui::Text* messageText = nullptr;
    EntryDetailsManager* detailsScreen = nullptr;
    Entry* _mEntry = nullptr;
    EntriesManager* _mEntriesManager = nullptr;

    static constexpr const char* kDeleteQuestion =
        "Are you sure, about deleting this Journal Entry?";

    void SetValues(Entry* entry, EntriesManager* entriesManager);
    void OnEntryClicked();
    void OnUpdateButtonClicked();
    void OnDeleteButtonClicked();
    // What happens after the user answered Yes.
    void DeleteEntry();

    // The short date of the device's locale for `time` as stored.
    static std::string ShortDate(const engine::data::DateTime& time);

    void on_enable() override;
};
