#pragma once
// EntryPanelManager: the composer's message page: the category label and picture, the message
// field with the category's placeholder, and Next, enabled only while the field holds more
// than white space. Each change of the text that is not blank goes into the current entry's
// `message`; a blank text leaves the last one there. A text longer than the field holds is
// cut with a note on the page saying so. The page above the field shows the end of what is
// written, wrapped. Laid out by BuildJournalScene; main thread only.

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
    engine::ui::Text* messagePreview = nullptr;  // the end of the message, wrapped on the page

    // How much of the message's end the page shows.
    static constexpr std::size_t kPreviewCharacters = 260;
    // The last `characters` of `message` (from the next word, when one starts soon), after an
    // ellipsis when there is more before them.
    static std::string Tail(const std::string& message, std::size_t characters);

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
