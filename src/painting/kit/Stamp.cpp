/*
 * Paints the stamp by turning the canvas around `position` and drawing the picture in a square
 * centred there; an empty sprite name paints nothing.
 */
#include "painting/kit/Stamp.hpp"

#include "engine/render/Canvas.hpp"
#include "painting/kit/StampArt.hpp"

namespace painting_kit {

void Stamp::Paint(engine::render::Canvas& canvas) const {
    if (!HasSprite()) return;
    canvas.push_transform(engine::render::Transform2D::rotation(rotation, position));
    StampArt::Draw(sprite, canvas, {position.x - size / 2, position.y - size / 2, size, size}, color);
    canvas.pop_transform();
}

}  // namespace painting_kit
