#pragma once
// Area: the drawing area. It paints the selected shape as it stands: the paper, then its parts
// and the marks of its contents stacked by sorting order, then the ink of the outlines over
// everything, and last the overlay (the painting's particles), all through the painting
// camera and cut to the area. `shapesDrawingContents` lists each shape's contents, in shape
// order; the drawing tool fills and empties it. Main thread only.

#include <functional>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Types.hpp"

class PaintingCamera;

namespace painting_kit {

class DrawingContents;
class ShapesManager;

class Area : public engine::core::Controller {
public:
    static constexpr engine::render::Color kPaper{255, 253, 248, 255};

    static inline std::vector<engine::core::Ref<DrawingContents>> shapesDrawingContents;

    ShapesManager* shapes = nullptr;
    PaintingCamera* camera = nullptr;
    std::function<void(engine::render::Canvas&)> overlay;

    void render(engine::render::Canvas& canvas) override;
};

}  // namespace painting_kit
