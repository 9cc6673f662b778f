#pragma once
// Example01ScrollViewCell: one cell of the mandala carousel: the mandala's picture and name.
// A tap chooses its mandala for the meditation (stored in the user record at once) and brings
// the cell to the centre. The carousel's builder puts it on each cell and sets its fields;
// Example01ScrollView fills and taps it. Main thread only.

#include "engine/core/Controller.hpp"
#include "meditation/Example01CellDto.hpp"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class Example01ScrollViewCell : public engine::core::Controller {
public:
    engine::ui::Text* text = nullptr;
    engine::ui::Image* selectedMandala = nullptr;
    Example01CellDto dto;

    void UpdateContent(Example01CellDto content);
    void OnCellClicked();
    // Whether this cell's mandala is the one chosen for the meditation.
    bool IsChosen() const;
};
