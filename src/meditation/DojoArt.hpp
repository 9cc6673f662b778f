#pragma once
// DojoArt: the meditation scene drawn by code: a quiet dojo at dusk (a round window on the
// evening sky and hills, shoji screens lit from behind, lanterns, a tatami floor, incense
// smoke and a cushion for Wisp), the name plates of the set-up screens and the label images
// behind the breathing tips. Pictures are Sprites that draw into any rectangle. Stateless;
// anyone may draw with it between a display's begin_frame and end_frame.

#include <array>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"

class DojoArt {
public:
    using Vec2 = engine::render::Vec2;

    // Where Wisp sits on its cushion, in the 1920x1080 design.
    static constexpr Vec2 kCushionSpot{330, 900};

    // The whole room in `area`; `time` (seconds) moves the smoke, the lantern flames and the
    // clouds in the window.
    static void Room(engine::render::Canvas& canvas, engine::render::Rect area, float time);
    // A softer, darker room for the meditation itself: the window and lanterns only.
    static void Dim(engine::render::Canvas& canvas, engine::render::Rect area, float alpha);

    // The four label images behind the tips, in the order the tips use them.
    static std::array<engine::ui::Sprite, 4> TipLabels();
    // The Done button's two faces: resting (not ready) and glowing (ready).
    static std::array<engine::ui::Sprite, 2> DoneImages();
    // Small pictures on the set-up screens.
    static engine::ui::Sprite Note();
    static engine::ui::Sprite Leaf();
    static engine::ui::Sprite Play();
};
