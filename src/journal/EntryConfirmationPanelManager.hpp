#pragma once
// EntryConfirmationPanelManager: the composer's last page: the current entry's category
// picture, category and message, shown for a last look before Next saves. Laid out by
// BuildJournalScene; main thread only.

#include "engine/core/Controller.hpp"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class EntryConfirmationPanelManager : public engine::core::Controller {
  public:
    engine::ui::Image* categoryImage = nullptr;
    engine::ui::Text* categoryText = nullptr;
    engine::ui::Text* messageText = nullptr;
    engine::ui::Text* lengthNote = nullptr;  // says so when the message shows only in part

    void on_enable() override;
};
