#pragma once
// Backdrop: the soft skies behind Wisp: a night sky with stars and a moonlit hill, and a dawn
// sky with a rising sun. Stateless; anyone may draw one between begin_frame and end_frame.

#include "engine/render/Canvas.hpp"

namespace art {

enum class Mood { Night, Dawn };

class Backdrop {
public:
    // Fills `area` with the sky, its lights and a ground line at `ground_y`; `time` (seconds)
    // makes the stars twinkle.
    static void draw(engine::render::Canvas& canvas, Mood mood, engine::render::Rect area, float ground_y,
                     float time = 0);
    // The same in two parts: what never moves (worth keeping in a layer), and what moves with
    // `time` drawn over it (the stars, the clouds).
    static void draw_still(engine::render::Canvas& canvas, Mood mood, engine::render::Rect area, float ground_y);
    static void draw_live(engine::render::Canvas& canvas, Mood mood, engine::render::Rect area, float ground_y,
                          float time);
};

}  // namespace art
