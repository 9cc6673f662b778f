/*
 * Paints the scene's backdrop, the frame with its easel, and the small shape pictures, straight
 * onto the canvas. Nothing is kept between calls: the movement in the studio comes from the time
 * passed in, so the same time gives the same picture. Within a function the order of calls is the
 * stacking order, with later shapes covering earlier ones.
 */
#include "painting/PaintingArt.hpp"

#include <cmath>
#include <vector>

#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;

void PaintingArt::Studio(Canvas& c, Rect s, float time) {
    c.fill_rect(s, Paint::vertical({20, 22, 48, 255}, {52, 44, 70, 255}));
    // A wooden floor and the warm light of two lanterns.
    c.fill_rect({s.x, s.y + s.h * 0.86f, s.w, s.h * 0.14f}, Paint::vertical({70, 50, 52, 255}, {44, 32, 40, 255}));
    // Twelve board lines start evenly spaced at the floor's top edge, 86% down the screen, and
    // lean 40 units left on their way to the bottom.
    for (int i = 0; i < 12; ++i) {
        const float x = s.x + i * s.w / 12;
        c.draw_line({x, s.y + s.h * 0.86f}, {x - 40, s.y + s.h}, 2, {36, 26, 34, 255});
    }
    const Vec2 lanterns[] = {{330, 110}, {1590, 110}};
    for (int i = 0; i < 2; ++i) {
        // The flicker stays between 0.7 and 1.0, and the 1.7 phase step keeps the two lanterns
        // from pulsing together.
        const float flicker = 0.85f + 0.15f * std::sin(time * 2.3f + i * 1.7f);
        c.draw_glow(lanterns[i], 260 * flicker, {255, 190, 120, 46}, Blend::Additive);
        c.draw_line({lanterns[i].x, 0}, {lanterns[i].x, lanterns[i].y - 34}, 2, {120, 96, 90, 255});
        c.fill_rounded_rect({lanterns[i].x - 22, lanterns[i].y - 34, 44, 64}, 14,
                            Paint::vertical({255, 214, 150, 255}, {236, 140, 90, 255}));
        c.draw_glow(lanterns[i], 60, {255, 236, 200, static_cast<std::uint8_t>(120 * flicker)}, Blend::Additive);
    }
    // Faint stars through the studio's high window.
    for (int i = 0; i < 40; ++i) {
        // The remainders scatter the stars over the upper half without random numbers, so they
        // stay in place from frame to frame. With a width of 1920, star 10 lands at 2117 - 1920 =
        // 197.
        const float x = std::fmod(i * 211.7f, s.w), y = std::fmod(i * 97.3f, s.h * 0.5f);
        const float a = 0.35f + 0.35f * std::sin(time * 0.8f + i);
        c.fill_circle({x, y}, 1.6f, {255, 248, 230, static_cast<std::uint8_t>(120 * a)});
    }
}

void PaintingArt::Frame(Canvas& c, Rect p) {
    const float b = 22;
    // The border lies outside the painting: an 800 by 600 painting gets an 844 by 644 frame.
    const Rect outer{p.x - b, p.y - b, p.w + 2 * b, p.h + 2 * b};
    c.fill_rounded_rect({outer.x + 6, outer.y + 16, outer.w, outer.h}, 12, Color{6, 6, 18, 110});
    c.fill_rounded_rect(outer, 12, Paint::vertical({170, 118, 78, 255}, {118, 76, 50, 255}));
    c.stroke_rounded_rect(outer, 12, 2, {214, 168, 120, 255});
    c.stroke_rect({p.x - 4, p.y - 4, p.w + 8, p.h + 8}, 4, {86, 54, 38, 255});
    // The easel's legs below the frame.
    c.draw_line({p.x + p.w * 0.2f, p.y + p.h + b}, {p.x + p.w * 0.14f, p.y + p.h + 150}, 18, {118, 76, 50, 255});
    c.draw_line({p.x + p.w * 0.8f, p.y + p.h + b}, {p.x + p.w * 0.86f, p.y + p.h + 150}, 18, {118, 76, 50, 255});
}

void PaintingArt::Thumbnail(Canvas& c, Rect r, const painting_kit::ShapeDef& shape) {
    using painting_kit::ShapeArt;
    c.fill_rounded_rect(r, 10, Color{255, 253, 248, 255});
    // The smaller ratio makes the whole shape fit with at least 6 units free on every side; the
    // offset below centres it along the looser direction.
    const float k = std::min((r.w - 12) / ShapeArt::kWidth, (r.h - 12) / ShapeArt::kHeight);
    const Vec2 o{r.x + (r.w - ShapeArt::kWidth * k) / 2, r.y + (r.h - ShapeArt::kHeight * k) / 2};
    c.push_clip(r);
    for (const auto& part : shape.parts) {
        if (!part.inked) continue;
        std::vector<Vec2> pts;
        for (const auto& p : part.outline) pts.push_back(o + p * k);
        c.stroke_polyline(pts, 1.5f, ShapeArt::kInk, true);
    }
    c.pop_clip();
}
