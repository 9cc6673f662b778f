/*
 * Fills the carousel once, then scrolls it to the chosen mandala on every showing.
 */
#include "meditation/Example01Scene.hpp"

#include "engine/core/Ref.hpp"
#include "meditation/Example01ScrollView.hpp"

void Example01Scene::on_enable() {
    // Without a carousel `built_` stays false, so a later showing can still fill it.
    if (!scrollView) return;
    if (!built_) {
        built_ = true;
        std::vector<Example01CellDto> cells;
        engine::core::Ref<Example01ScrollView> view(scrollView);
        for (int i = 0; i < static_cast<int>(mandalaNames.size()); ++i)
            cells.push_back({i, mandalaNames[static_cast<std::size_t>(i)], [view](int index, const std::string&) {
                                 // The view is looked up at tap time, since the cells keep this
                                 // callback.
                                 if (auto* live = view.get()) live->BringSelectedMandalaToCenter(index);
                             }});
        scrollView->UpdateData(cells);
    }
    scrollView->ScrollToSelectedMandala();
}
