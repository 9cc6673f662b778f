#pragma once
// JournalArt: the journal's procedural pictures: the quiet lamp-lit study behind the screen,
// one picture per category (index = `category_index`), the day faces, and the paper card of
// an entry. Stateless; the journal scenes draw them on the main thread.

#include <array>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Sprite.hpp"

class JournalArt {
  public:
    // The study: a night window, a desk with a lamp glow, `time` makes the stars twinkle.
    static void Study(engine::render::Canvas& canvas, engine::render::Rect area, float time);
    static engine::ui::Sprite Category(int index);
    static std::array<engine::ui::Sprite, 6> Categories();
    // A face for a day or feelings value in [0, 1]: 0 a low day, 1 a bright one.
    static void Face(engine::render::Canvas& canvas, engine::render::Rect r, float mood);
    // A sheet of writing paper, with faint lines when `lined`.
    static void Paper(engine::render::Canvas& canvas, engine::render::Rect r, bool lined = true);
    // The map sign of the way back.
    static engine::ui::Sprite MapSign();
};
