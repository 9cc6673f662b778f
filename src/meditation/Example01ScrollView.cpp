/*
 * Drives the snapping carousel from the mandala choice in the user record. UpdateData sizes the
 * carousel, fills its cells and routes taps to them; the scroll methods then move the view. The
 * arrows start from the stored choice, not from the cell in view.
 */
#include "meditation/Example01ScrollView.hpp"

#include <string>

#include "core/state/UserData.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/SnappingCarousel.hpp"
#include "meditation/Example01ScrollViewCell.hpp"
#include "meditation/SetupOption.hpp"

int Example01ScrollView::ChosenIndex() {
    // Text that is no number counts as mandala 0.
    return SetupOption::Number(UserData::User().meditation.selectedmandalaName).value_or(0);
}

void Example01ScrollView::UpdateData(const std::vector<Example01CellDto>& items) {
    if (!scroller) return;
    // The count comes first, because the loop below asks the carousel for the cells.
    scroller->set_count(static_cast<int>(items.size()));
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (auto* cell = Cell(i)) cell->UpdateContent(items[static_cast<std::size_t>(i)]);
    // One listener serves every refill; a second would run each tap twice.
    if (tapListener_ < 0)
        tapListener_ = scroller->on_tap.add([this](int index) {
            if (auto* cell = Cell(index)) cell->OnCellClicked();
        });
}

Example01ScrollViewCell* Example01ScrollView::Cell(int index) const {
    engine::core::Node* node = scroller ? scroller->cell(index) : nullptr;
    return node ? node->get<Example01ScrollViewCell>() : nullptr;
}

void Example01ScrollView::ScrollToSelectedMandala() {
    currentlyFocusedMandala = ChosenIndex();
    if (scroller) scroller->scroll_to(currentlyFocusedMandala, kScrollSeconds);
}

void Example01ScrollView::BringSelectedMandalaToCenter(int index) {
    currentlyFocusedMandala = index;
    if (scroller) scroller->scroll_to(index, kScrollSeconds);
}

void Example01ScrollView::ScrollToRightMandala() {
    const int index = ChosenIndex();
    // With mandala 4 chosen this goes to 5, however often it is pressed; at 8, the last, nothing
    // moves.
    if (index <= kLastMandala - 1 && scroller) scroller->scroll_to(index + 1, kScrollSeconds);
}

void Example01ScrollView::ScrollToLeftMandala() {
    const int index = ChosenIndex();
    if (index - 1 >= 0 && scroller) scroller->scroll_to(index - 1, kScrollSeconds);
}
