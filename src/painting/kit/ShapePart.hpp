#pragma once
// ShapePart: one fillable part of a shape (a petal, the sky). It owns the part's mask (where
// it lies on top in its shape) and its colour, which blends towards `targetColor` over a
// fraction of a second after a fill. The drawing tool sets the target and the sorting order;
// the drawing area paints it. Main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/render/ImageHandle.hpp"
#include "engine/render/Types.hpp"
#include "painting/kit/Layered.hpp"

namespace painting_kit {

class ShapePart : public engine::core::Controller, public Layered {
public:
    using Color = engine::render::Color;
    static constexpr float kBlendSeconds = 0.25f;

    ShapePart(engine::render::ImageHandle mask, engine::render::RectI bounds, int initialOrder)
        : initialSortingOrder(initialOrder), sortingOrder(initialOrder), mask_(std::move(mask)), bounds_(bounds) {}

    Color initialColor{255, 255, 255, 255};
    Color targetColor{255, 255, 255, 255};
    Color color{255, 255, 255, 255};  // as shown now
    int initialSortingOrder = 0;
    int sortingOrder = 0;

    void ApplyInitialSortingOrder() { sortingOrder = initialSortingOrder; }
    void ApplyInitialColor() { color = targetColor = initialColor; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    // Shows the target colour at once (the end of the blend).
    void FinishBlend() { color = targetColor; }
    engine::render::RectI bounds() const { return bounds_; }

    int SortingOrder() const override { return sortingOrder; }
    void Paint(engine::render::Canvas& canvas) const override;
    void update() override;

private:
    engine::render::ImageHandle mask_;
    engine::render::RectI bounds_;
    float blend_ = 1;  // how far the blend has come since the target last changed
    Color from_{255, 255, 255, 255};
    Color lastTarget_{255, 255, 255, 255};
};

}  // namespace painting_kit
