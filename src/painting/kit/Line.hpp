#pragma once
// Line: one stroke of the line tools. It owns its points (in the painting area's units, a new
// point only once the pointer has moved a little), its width, colour and material, and paints
// itself smoothed with round caps. The drawing tool adds points while the finger moves. Main
// thread only.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"
#include "painting/kit/Layered.hpp"

namespace painting_kit {

// How a stroke looks: solid ink, or a soft brush with a translucent rim.
enum class LineMaterial { Ink, Soft };
enum class LineTextureMode { Stretch, Tile };

class Line : public engine::core::Controller, public Layered {
public:
    using Vec2 = engine::render::Vec2;
    static constexpr float kMinStep = 2.0f;  // points closer than this to the last are dropped

    bool createPaintLines = true;  // false: the line takes no further points
    bool roundedCaps = true;       // the renderer's cap vertices
    LineTextureMode textureMode = LineTextureMode::Stretch;

    void AddPoint(Vec2 point);
    int GetPointsCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Vec2>& Points() const { return points_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    void SetMaterial(LineMaterial material) { material_ = material; }
    void SetColor(engine::render::Color color) { color_ = color; }
    void SetWidth(float start, float end) { widthStart_ = start, widthEnd_ = end; }
    engine::render::Color Color() const { return color_; }
    float Width() const { return (widthStart_ + widthEnd_) / 2; }

    int SortingOrder() const override { return sortingOrder_; }
    void Paint(engine::render::Canvas& canvas) const override;

    // The points smoothed by corner cutting (two rounds), ends kept.
    static std::vector<Vec2> Smooth(const std::vector<Vec2>& points);

private:
    std::vector<Vec2> points_;
    int sortingOrder_ = 0;
    LineMaterial material_ = LineMaterial::Ink;
    engine::render::Color color_{58, 50, 72, 255};
    float widthStart_ = 8, widthEnd_ = 8;
};

}  // namespace painting_kit
