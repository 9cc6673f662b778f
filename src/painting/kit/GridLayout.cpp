/*
 * Walks the children with a running index that counts just the active ones having a RectTransform,
 * so skipped children leave no gap in the grid.
 */
#include "painting/kit/GridLayout.hpp"

#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"

namespace painting_kit {

void GridLayout::Arrange() {
    int i = 0;
    for (const auto& child : node().children()) {
        if (!child->active_self()) continue;
        auto* rt = engine::ui::RectTransform::of(*child);
        if (!rt) continue;
        rt->anchor_min = rt->anchor_max = {0, 0};
        rt->pivot = {0, 0};
        // With 3 columns, index 4 lands in column 1 of row 1; `columns` must not be zero.
        rt->set_position({(i % columns) * cell.x, (i / columns) * cell.y});
        ++i;
    }
}

}  // namespace painting_kit
