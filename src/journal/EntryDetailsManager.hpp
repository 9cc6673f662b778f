#pragma once
// EntryDetailsManager: the details screen of one entry: its date, whether it is under control
// with the entry's control message, its category and its message. Shown by a row of the
// entries panel over the list; its close control hides it. The message scrolls; a very long
// one shows its beginning, and a note says how much of it that is. Main thread only.

#include "engine/core/Controller.hpp"
#include "journal/Entry.hpp"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

class EntryDetailsManager : public engine::core::Controller {
  public:
    engine::ui::Text* dateText = nullptr;
    engine::ui::Text* controlText = nullptr;
    engine::ui::Text* categoryText = nullptr;
    engine::ui::Text* messageText = nullptr;
    engine::ui::ScrollView* messageScroll = nullptr;  // holds messageText
    engine::ui::Text* lengthNote = nullptr;
    Entry _mEntry;

    // How much of a message the screen lays out at most.
    static constexpr int kShownCharacters = 8000;
    // "" when all of `message` shows within `shown` characters, else what the note says.
    static std::string LengthNote(const std::string& message, int shown);

    void SetValues(const Entry& entry);
    // "Under Control, Put it away until next time" and the like.
    static std::string ControlLine(const Entry& entry);
    void OnCloseClicked();

    void on_enable() override;
};
