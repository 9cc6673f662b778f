#pragma once
// EntryPanelManager: the composer's message page: the category label and picture, the message
// field with the category's placeholder, and Next, enabled only while the field holds more
// than white space. Each change of the text that is not blank goes into the current entry's
// `message`; a blank text leaves the last one there. A text longer than the field holds is
// cut with a note on the page saying so. The field is a multi-line one written on the page.
// Laid out by BuildJournalScene; main thread only.

#include <string>

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine::ui

class EntryPanelManager : public engine::core::Controller {
  public:
    engine::ui::InputField* messageInputField = nullptr;
    engine::ui::Text* categoryLabel = nullptr;
    engine::ui::Image* categoryImage = nullptr;
    engine::ui::Button* nextButton = nullptr;
    engine::ui::Text* limitNote = nullptr;       // shown when a text was cut to the field's limit

    // The longest message, in characters: a 100 KB entry fits whole.
    static constexpr int kMessageLimit = 128000;

    static std::string PlaceHolderText(int categoryID);
    void OnMessageValueChanged(const std::string& value);
    void OnMessageEndEdit(const std::string& value);
    static bool IsBlank(const std::string& text);

    void awake() override;
    void on_enable() override;

  private:
    void Take(const std::string& value);
};
