#pragma once
// ShapesManager: the list of shapes to colour. Per shape it owns the drawn definition, its
// part map (which part lies where) and its element node (`gamePrefab`, with a child "Parts"
// whose children carry the ShapeParts); `lastSelectedShape` is the shape on the canvas. The
// scene builds it; the drawing tool and the drawing area read it. Main thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Ref.hpp"
#include "painting/kit/ShapeArt.hpp"

namespace painting_kit {

class ShapePart;

class ShapesManager : public engine::core::Controller {
public:
    struct Shape {
        engine::core::Ref<engine::core::Node> gamePrefab;
        ShapeDef definition;
        PartMap map;
        std::vector<std::vector<engine::render::Vec2>> ink;  // what the area draws over the parts
    };

    std::vector<Shape> shapes;
    int lastSelectedShape = 0;

    // Lays out `definition` as a shape element under `parent` (hidden) and appends it.
    Shape& AddShape(engine::core::Node& parent, ShapeDef definition);
    Shape* Selected();
    bool IsValidSelection() const { return lastSelectedShape >= 0 && lastSelectedShape < static_cast<int>(shapes.size()); }
    // The part under `point` (the painting area's units) of the selected shape, if any.
    ShapePart* PartAt(engine::render::Vec2 point);
    // The fillable parts of a shape element, in their order.
    static std::vector<ShapePart*> PartsOf(const engine::core::Node& gamePrefab);
};

}  // namespace painting_kit
