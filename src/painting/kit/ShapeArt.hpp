#pragma once
// ShapeArt: the pictures to colour, drawn in code. Each shape is a list of fillable parts
// (closed outlines in the painting area's own units, 1120x780, later parts lying over earlier
// ones) and ink details drawn over everything. ShapeArt also rasterises a shape into its part
// map: one part index per point of the area, so that parts never overlap on screen and a
// touch finds exactly one part. Anyone may call it; the results are plain values.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/Image.hpp"
#include "engine/render/Types.hpp"

namespace painting_kit {

using engine::render::Vec2;

struct PartDef {
    std::string name;
    std::vector<Vec2> outline;
    bool inked = true;  // whether its outline is drawn in ink
};

struct ShapeDef {
    std::string name;  // the shape element's name ("Lotus", ...)
    std::string title; // as the shape picker shows it
    std::vector<PartDef> parts;
    std::vector<std::vector<Vec2>> details;  // open ink strokes drawn over the parts
};

// The part map of a shape: per point, 0 for none or 1 + the index of the part on top.
struct PartMap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> labels;
    int At(Vec2 p) const;
};

class ShapeArt {
public:
    static constexpr float kWidth = 1120;
    static constexpr float kHeight = 780;
    static constexpr engine::render::Color kInk{58, 50, 72, 255};
    static constexpr float kInkWidth = 4.5f;

    // The shapes of the painting scene, in the order of the shape picker.
    static std::vector<ShapeDef> All();
    static ShapeDef Lotus();
    static ShapeDef Mountains();
    static ShapeDef Butterfly();
    static ShapeDef Mandala();

    // The ink of a shape: the outlines of its inked parts where they can be seen (an edge
    // that lies inside a part on top of it is left out), as open strokes.
    static std::vector<std::vector<Vec2>> VisibleInk(const ShapeDef& shape, const PartMap& map);
    static PartMap Rasterise(const ShapeDef& shape, int width, int height);
    // Per part, a white mask (alpha 255 where the part lies on top) cut to its bounds, and
    // where it lies in the area; a part hidden everywhere gets an empty mask.
    struct Mask {
        engine::image::Image image;
        engine::render::RectI bounds;
    };
    static std::vector<Mask> Masks(const PartMap& map, int partCount);
};

}  // namespace painting_kit
