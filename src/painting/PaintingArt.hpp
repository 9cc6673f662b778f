#pragma once
// PaintingArt: the look of the painting scene, drawn in code: the night studio behind
// everything, the wooden frame round the painting, and a small picture of a shape for the
// shape picker. Anyone may call it on the main thread (it draws with the canvas).

#include "engine/render/Canvas.hpp"
#include "painting/kit/ShapeArt.hpp"

class PaintingArt {
public:
    static void Studio(engine::render::Canvas& canvas, engine::render::Rect screen, float time);
    static void Frame(engine::render::Canvas& canvas, engine::render::Rect painting);
    static void Thumbnail(engine::render::Canvas& canvas, engine::render::Rect r, const painting_kit::ShapeDef& shape);
};
