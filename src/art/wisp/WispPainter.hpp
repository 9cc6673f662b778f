#pragma once
// WispPainter: draws Wisp, the little glowing fox spirit, with the canvas: aura, tail, legs,
// body, head with ears and big gentle eyes. Stateless; anyone may call it between a display's
// begin_frame and end_frame. `feet` is the point on the ground under Wisp's body; at scale 1
// Wisp is about 190 design units tall and 200 wide, facing right (facing -1 mirrors it).

#include "art/wisp/WispPalette.hpp"
#include "art/wisp/WispPose.hpp"
#include "engine/render/Canvas.hpp"

namespace art {

struct WispLook {
    engine::render::Vec2 feet;
    float scale = 1;
    float facing = 1;  // 1 right, -1 left
    WispPalette palette = WispPalette::night();
    float time = 0;    // seconds; keeps the glints alive between pose changes
};

class WispPainter {
public:
    static void draw(engine::render::Canvas& canvas, const WispLook& look, const WispPose& pose);
    // The box Wisp's body and aura cover, for hit tests and tests of the drawing.
    static engine::render::Rect bounds(const WispLook& look);
};

}  // namespace art
