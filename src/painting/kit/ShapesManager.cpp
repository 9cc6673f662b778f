/*
 * Builds shapes from definitions and finds the part under a point. A definition is rasterised into
 * a label map, the map is cut into one mask per part, and each mask becomes a ShapePart under the
 * hidden element's "Parts" node. Lookup runs back from point to label to part, so the children
 * must keep the definition's order.
 */
#include "painting/kit/ShapesManager.hpp"

#include "engine/core/Node.hpp"
#include "painting/kit/ShapePart.hpp"

namespace painting_kit {

ShapesManager::Shape& ShapesManager::AddShape(engine::core::Node& parent, ShapeDef definition) {
    engine::core::Node& element = parent.add_child(definition.name);
    engine::core::Node& parts = element.add_child("Parts");
    PartMap map = ShapeArt::Rasterise(definition, static_cast<int>(ShapeArt::kWidth), static_cast<int>(ShapeArt::kHeight));
    auto masks = ShapeArt::Masks(map, static_cast<int>(definition.parts.size()));
    // Parts lie below every mark until they are filled: their orders start below zero.
    const int base = -static_cast<int>(definition.parts.size()) - 1;
    // With three parts `base` is -4, so the orders run -4, -3, -2 and a later part lies above an
    // earlier one.
    for (std::size_t i = 0; i < definition.parts.size(); ++i) {
        engine::core::Node& n = parts.add_child(definition.parts[i].name);
        n.add<ShapePart>(engine::render::ImageHandle(std::move(masks[i].image)), masks[i].bounds, base + static_cast<int>(i));
    }
    element.set_active(false);
    auto ink = ShapeArt::VisibleInk(definition, map);
    // The definition and map are moved only here, after the masks and ink have been read from
    // them.
    shapes.push_back({&element, std::move(definition), std::move(map), std::move(ink)});
    // This refers into a vector, so a later AddShape can leave it dangling.
    return shapes.back();
}

ShapesManager::Shape* ShapesManager::Selected() { return IsValidSelection() ? &shapes[lastSelectedShape] : nullptr; }

std::vector<ShapePart*> ShapesManager::PartsOf(const engine::core::Node& gamePrefab) {
    std::vector<ShapePart*> out;
    if (auto* parts = gamePrefab.find("Parts"))
        for (const auto& child : parts->children())
            if (auto* p = child->get<ShapePart>()) out.push_back(p);
    return out;
}

ShapePart* ShapesManager::PartAt(engine::render::Vec2 point) {
    Shape* shape = Selected();
    if (!shape || !shape->gamePrefab) return nullptr;
    const int label = shape->map.At(point);
    if (label == 0) return nullptr;
    // Label 0 means no part, so label 1 is index 0.
    auto parts = PartsOf(*shape->gamePrefab.get());
    return label <= static_cast<int>(parts.size()) ? parts[label - 1] : nullptr;
}

}  // namespace painting_kit
