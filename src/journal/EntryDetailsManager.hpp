#pragma once
// EntryDetailsManager: the details screen of one entry: its date, whether it is under control
// with the entry's control message, its category and its message. Shown by a row of the
// entries panel over the list; its close control hides it. The whole message shows, in a
// read-only text area that scrolls and lays out only the lines in sight. Main thread only.

#include "engine/core/Controller.hpp"
#include "journal/Entry.hpp"

namespace engine::ui {
class Text;
class TextArea;
}  // namespace engine::ui

class EntryDetailsManager : public engine::core::Controller {
  public:
    engine::ui::Text* dateText = nullptr;
    engine::ui::Text* controlText = nullptr;
    engine::ui::Text* categoryText = nullptr;
    engine::ui::TextArea* messageText = nullptr;
    Entry _mEntry;

    // "" when all of `message` shows within `shown` characters, else what the note says.
    static std::string LengthNote(const std::string& message, int shown);

    void SetValues(const Entry& entry);
    // "Under Control, Put it away until next time" and the like.
    static std::string ControlLine(const Entry& entry);
    void OnCloseClicked();

    void on_enable() override;
};
