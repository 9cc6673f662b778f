/*
 * Paints the Oracle's chamber and its rune mark. Nothing is kept between calls: the pulses and
 * drifting lights are worked out from the time passed in, so equal times give equal pictures.
 * Chamber paints from back to front, each layer covering the one before, so the order of its calls
 * is what creates the depth. Its shapes sit at fixed places in a 1920 by 1080 space; the area
 * argument only sets the clip and the backdrop.
 */
#include "oracle/OracleArt.hpp"

#include <cmath>
#include <vector>

#include "art/effects/Backdrop.hpp"
#include "map/MapArt.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFloor = 880;

// Clamps before converting, because a float outside 0 to 255 has no defined value as a byte: 300
// gives 255 and -5 gives 0.
std::uint8_t A(float a) { return static_cast<std::uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a); }

// One old standing stone of the ring, leaning a little, lit from the left by the Oracle.
void StandingStone(Canvas& c, float x, float base, float w, float h, float lean, Color lit, Color dark) {
    // Runs from the left foot over the top to the right foot. Heights are subtracted because y
    // grows downwards, and lean moves the upper points but not the feet. With x 700, base 800, w
    // 90, h 210 and lean 6 the peak is at (733, 590).
    const Vec2 body[] = {{x, base}, {x + w * 0.06f + lean, base - h * 0.82f}, {x + w * 0.3f + lean, base - h},
                         {x + w * 0.78f + lean, base - h * 0.96f}, {x + w + lean * 0.6f, base - h * 0.7f},
                         {x + w, base}};
    c.fill_polygon(body, Paint::horizontal(lit, dark));
    // Moss at the foot.
    c.fill_ellipse({x - w * 0.08f, base - h * 0.08f, w * 1.16f, h * 0.12f}, Paint::vertical({66, 110, 96, 255}, {40, 74, 72, 255}));
}

void Lintel(Canvas& c, float x, float y, float w, float h) {
    const Vec2 top[] = {{x, y + h * 0.2f}, {x + w * 0.04f, y}, {x + w * 0.97f, y + h * 0.08f}, {x + w, y + h * 0.9f},
                        {x + w * 0.02f, y + h}};
    c.fill_polygon(top, Paint::vertical({88, 84, 124, 255}, {52, 50, 84, 255}));
}

}  // namespace

void OracleArt::Chamber(Canvas& c, Rect area, float time) {
    // Must be matched by the pop_clip at the end, or later drawing would stay clipped.
    c.push_clip(area);
    art::Backdrop::draw(c, art::Mood::Night, {area.x, area.y - 300, area.w, area.h + 300}, kFloor, time);

    // Far hills under the sky.
    const Vec2 hills[] = {{0, 760}, {260, 700}, {560, 730}, {900, 680}, {1240, 720}, {1560, 690}, {1920, 740},
                          {1920, 900}, {0, 900}};
    c.fill_polygon(hills, Paint::vertical({44, 52, 96, 255}, {34, 46, 82, 255}));

    // The ring of standing stones, the far ones small and dim.
    StandingStone(c, 700, 800, 90, 210, 6, {70, 70, 112, 255}, {46, 46, 82, 255});
    StandingStone(c, 1010, 796, 80, 190, -4, {66, 66, 108, 255}, {44, 44, 80, 255});
    StandingStone(c, 1300, 802, 96, 220, 8, {70, 70, 112, 255}, {46, 46, 82, 255});
    // Drawn after the stones to lie across the first two. It spans y 578 to 618, and their tops at
    // 590 and 606 fall inside that.
    Lintel(c, 680, 578, 440, 40);
    // The near pair stand lower and about twice as tall. Their feet at 860 and 880 are below 840,
    // where the floor begins, so the floor has to be painted after them.
    StandingStone(c, 1580, 860, 150, 420, -10, {86, 84, 128, 255}, {50, 48, 86, 255});
    StandingStone(c, 1780, 880, 170, 520, 6, {92, 90, 134, 255}, {52, 50, 88, 255});

    // The floor: a mossy clearing with a worn stone circle.
    c.fill_rect({0, kFloor - 40, 1920, 1080 - kFloor + 40}, Paint::vertical({38, 66, 72, 255}, {20, 36, 48, 255}));
    c.fill_ellipse({-200, kFloor - 70, 2320, 160}, Paint::vertical({48, 84, 84, 255}, {36, 64, 70, 255}));
    c.fill_ellipse({140, 900, 1640, 170}, Paint::vertical({74, 80, 112, 200}, {52, 58, 90, 200}));
    // Covers the middle of the ellipse before it and leaves a rim 80 wide at each side.
    c.fill_ellipse({220, 918, 1480, 128}, Paint::vertical({56, 92, 92, 255}, {42, 72, 78, 255}));
    for (int i = 0; i < 14; ++i) {
        // Fourteen steps of about 25.7 degrees. The radii 760 and 76 keep the slabs on that rim;
        // the first one lies at (1720, 982).
        const float a = i / 14.0f * 2 * kPi;
        const Vec2 p{960 + std::cos(a) * 760, 982 + std::sin(a) * 76};
        c.fill_ellipse({p.x - 26, p.y - 9, 52, 18}, Color{120, 124, 158, 170});
    }

    // The Oracle's light fills the left of the clearing.
    const float pulse = 0.8f + 0.2f * std::sin(time * 1.1f);
    // The pulse runs between 0.6 and 1.0, so the glow's alpha moves between about 28 and 48.
    c.draw_glow({kStone.x + kStone.w * 0.52f, kStone.y + kStone.h * 0.45f}, 520, Color{110, 210, 255, A(48 * pulse)},
                Blend::Additive);
    MapArt::OracleStone().draw(c, kStone, time);

    // Motes of light drifting up from the stone.
    for (int i = 0; i < 18; ++i) {
        // Goes from 0 to 1 over 20 units of time and starts again; the 0.137 per mote keeps them
        // from rising together.
        const float phase = std::fmod(time * 0.05f + i * 0.137f, 1.0f);
        // Spreads the motes over a 260 wide band without random numbers: the offsets begin 0, 97,
        // 194, then 291 wraps to 31.
        const float x = kStone.x + 80 + std::fmod(i * 97.0f, 260.0f) + std::sin(time * 0.6f + i) * 18;
        const float y = kStone.y + kStone.h * 0.8f - phase * 520;
        // The sine is zero at phase 0 and 1, so a mote has faded out when it jumps from the top
        // back to the bottom.
        c.draw_glow({x, y}, 14, Color{190, 240, 255, A(150 * std::sin(phase * kPi))}, Blend::Additive);
    }
    c.pop_clip();
}

void OracleArt::Rune(Canvas& c, Rect r, float time) {
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const float size = std::min(r.w, r.h);
    const float pulse = 0.75f + 0.25f * std::sin(time * 1.6f);
    c.draw_glow(centre, size * 0.7f, Color{120, 230, 255, A(90 * pulse)}, Blend::Additive);
    std::vector<Vec2> spiral;
    for (int i = 0; i <= 36; ++i) {
        const float a = i / 36.0f * 4.0f * kPi;
        // Two turns in 36 steps of 20 degrees, with the radius growing from 0.05 to 0.446 of the
        // size, so the line stays within the shorter side.
        const float rad = size * (0.05f + 0.011f * i);
        spiral.push_back({centre.x + std::cos(a) * rad, centre.y + std::sin(a) * rad});
    }
    c.stroke_polyline(spiral, size * 0.05f, Color{170, 244, 255, A(230 * pulse)});
    c.fill_circle(centre, size * 0.08f, Color{235, 255, 255, 255});
}
