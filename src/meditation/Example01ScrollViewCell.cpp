/*
 * Shows one mandala in the carousel and turns a tap on it into the stored choice. The picture
 * comes from the index in the cell's dto, and so does the text written to the user record.
 */
#include "meditation/Example01ScrollViewCell.hpp"

#include <string>

#include "core/state/UserData.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteStore.hpp"
#include "engine/ui/Text.hpp"

namespace {
engine::ui::Sprite MandalaSprite(int index) { return engine::ui::SpriteStore::load("Mandalas/" + std::to_string(index)); }
}  // namespace

void Example01ScrollViewCell::UpdateContent(Example01CellDto content) {
    dto = std::move(content);
    if (text) text->set_text(dto.Name);
    if (selectedMandala) selectedMandala->set_sprite(MandalaSprite(dto.Index));
}

void Example01ScrollViewCell::OnCellClicked() {
    // The choice is stored before the callback runs, so whatever it scrolls to is read from the
    // new record.
    UserData::User().meditation.selectedmandalaName = std::to_string(dto.Index);
    (void)UserData::SaveUser();
    if (dto.OnCellClicked) dto.OnCellClicked(dto.Index, dto.Name);
    if (selectedMandala) selectedMandala->set_sprite(MandalaSprite(dto.Index));
}

bool Example01ScrollViewCell::IsChosen() const {
    return UserData::User().meditation.selectedmandalaName == std::to_string(dto.Index);
}
