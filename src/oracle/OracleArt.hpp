#pragma once
// OracleArt: the Oracle's chamber drawn by code: a night sky seen through a ring of old
// standing stones, a mossy floor, and the Oracle's own stone with its breathing rune on the
// left, where Wisp waits. Stateless; drawn between begin_frame and end_frame.

#include "engine/render/Canvas.hpp"

class OracleArt {
public:
    // The place of the Oracle's stone and of Wisp's feet beside it, in design units.
    static constexpr engine::render::Rect kStone{70, 300, 400, 600};
    static constexpr engine::render::Vec2 kWispFeet{560, 930};

    static void Chamber(engine::render::Canvas& canvas, engine::render::Rect area, float time);
    // A small rune mark for panel headings.
    static void Rune(engine::render::Canvas& canvas, engine::render::Rect r, float time);
};
