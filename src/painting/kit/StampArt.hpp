#pragma once
// StampArt: the pictures of the drawing tool, drawn in code: the stamps (star, heart, leaf,
// blossom, and the round dot a tapped line leaves) in any colour, the tool icons (pencil, brush, bucket) and the arrow cursor. Each is
// also offered as a Sprite named after it, so tools and the cursor can carry it. Anyone may
// call it on the main thread (it draws with the canvas).

#include <string>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"

namespace painting_kit {

class StampArt {
public:
    using Color = engine::render::Color;
    using Rect = engine::render::Rect;

    static constexpr Color kNeutral{236, 226, 210, 255};

    // Draws the picture `name` into `r`, filled with `color` where it takes a colour.
    static void Draw(const std::string& name, engine::render::Canvas& canvas, Rect r, Color color);
    // A Sprite that draws `name` in the neutral colour.
    static engine::ui::Sprite Sprite(const std::string& name);
    // Whether `name` is one of the stamps (the rest are icons).
    static bool IsStamp(const std::string& name);
};

}  // namespace painting_kit
