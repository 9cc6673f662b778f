/*
 * Paints the selected shape in one pass: it clips to the area, fills the paper, applies the
 * camera's view, gathers parts and marks into one list, sorts and paints them, then adds ink and
 * overlay. Parts and marks share the sorting order, which lets a fill cover an older mark and a
 * new mark cover the fill.
 */
#include "painting/kit/Area.hpp"

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "painting/PaintingCamera.hpp"
#include "painting/kit/DrawingContents.hpp"
#include "painting/kit/Line.hpp"
#include "painting/kit/ShapePart.hpp"
#include "painting/kit/ShapesManager.hpp"
#include "painting/kit/Stamp.hpp"

namespace painting_kit {

void Area::render(engine::render::Canvas& canvas) {
    // Without its camera the painting is not seen (the captured picture shows instead).
    if (camera && !camera->node().active_in_hierarchy()) return;
    auto* rt = engine::ui::RectTransform::of(node());
    const engine::render::Rect r = rt ? rt->rect() : engine::render::Rect{0, 0, ShapeArt::kWidth, ShapeArt::kHeight};
    canvas.push_clip(r);
    // Filled before the camera's transform is pushed, so the paper covers the whole area at any
    // zoom or pan.
    canvas.fill_rect(r, kPaper);
    canvas.push_transform(camera ? camera->View() : engine::render::Transform2D{});

    ShapesManager::Shape* shape = shapes ? shapes->Selected() : nullptr;
    // With no active shape selected, only the paper and the overlay are painted.
    if (shape && shape->gamePrefab && shape->gamePrefab->active_in_hierarchy()) {
        std::vector<const Layered*> layers;
        for (auto* part : ShapesManager::PartsOf(*shape->gamePrefab.get())) layers.push_back(part);
        const auto index = static_cast<std::size_t>(shapes->lastSelectedShape);
        // Contents are found by the shape's index, so both lists must keep the same order. When
        // the list is shorter, the parts are still painted, just without marks.
        if (index < shapesDrawingContents.size())
            if (auto* contents = shapesDrawingContents[index].get(); contents && contents->node().active_in_hierarchy())
                for (const auto& child : contents->node().children()) {
                    // Hidden marks and those waiting to be destroyed stay out of the picture.
                    if (!child->active_self() || child->destroying()) continue;
                    if (auto* line = child->get<Line>()) layers.push_back(line);
                    else if (auto* stamp = child->get<Stamp>()) layers.push_back(stamp);
                }
        // The sort must be stable: on equal orders the parts, gathered first, stay below the
        // marks, and marks keep their child order.
        std::stable_sort(layers.begin(), layers.end(),
                         [](const Layered* a, const Layered* b) { return a->SortingOrder() < b->SortingOrder(); });
        for (const auto* layer : layers) layer->Paint(canvas);
        for (const auto& stroke : shape->ink) {
            canvas.stroke_polyline(stroke, ShapeArt::kInkWidth, ShapeArt::kInk, false);
            // Circles of half the ink width round off both ends of the open line. Each stroke
            // needs at least one point, since front and back are read unchecked.
            canvas.fill_circle(stroke.front(), ShapeArt::kInkWidth / 2, ShapeArt::kInk);
            canvas.fill_circle(stroke.back(), ShapeArt::kInkWidth / 2, ShapeArt::kInk);
        }
    }
    if (overlay) overlay(canvas);
    // Popped in the reverse order of the pushes, so the canvas is handed on as it came.
    canvas.pop_transform();
    canvas.pop_clip();
}

}  // namespace painting_kit
