#pragma once
// Example01ScrollView: the mandala carousel on a snapping carousel widget: it makes one cell
// per mandala, passes taps to the cells, and scrolls to the chosen mandala or one of its
// neighbours in 0.7 s (the arrows move the view only; a tap changes the choice). The scene
// sets the carousel; Example01Scene fills it. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "meditation/Example01CellDto.hpp"

namespace engine::ui {
class SnappingCarousel;
}
class Example01ScrollViewCell;

class Example01ScrollView : public engine::core::Controller {
public:
    engine::ui::SnappingCarousel* scroller = nullptr;
    int currentlyFocusedMandala = 0;

    static constexpr float kScrollSeconds = 0.7f;
    static constexpr int kLastMandala = 8;

    void UpdateData(const std::vector<Example01CellDto>& items);
    void ScrollToRightMandala();
    void ScrollToLeftMandala();
    void ScrollToSelectedMandala();
    void BringSelectedMandalaToCenter(int index);
    Example01ScrollViewCell* Cell(int index) const;

private:
    static int ChosenIndex();
    int tapListener_ = -1;
};
