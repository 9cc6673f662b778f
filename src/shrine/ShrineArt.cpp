/*
 * Draws the shrine's scenery and props from plain shapes, gradients and glows. The scene functions
 * paint straight onto the canvas from back to front, so the order of calls decides what covers
 * what. The sprite functions return a name and a draw lambda that captures its state by value and
 * works in fractions of the rectangle it is given, so a sprite fits any size. No state is kept
 * between calls: movement comes from the time passed in, and scattered details come from hashes of
 * their index. One function fills a pixel image instead of drawing.
 */
#include "shrine/ShrineArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "art/effects/Hash.hpp"
#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Color;
using engine::render::Paint;
using engine::ui::Sprite;

namespace {

constexpr float kPi = 3.14159265358979f;

// Scales the colour's own alpha rather than replacing it: 255 with k 0.35 gives 89. The clamp
// comes before the cast because converting an out-of-range float to an 8-bit integer is undefined.
Color Alpha(Color c, float k) { return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::clamp(c.a * k, 0.0f, 255.0f))}; }

const Color kWallTop{22, 26, 58, 255}, kWallBottom{52, 44, 78, 255};
const Color kWood{74, 46, 44, 255}, kWoodDark{44, 28, 32, 255}, kWoodLight{112, 70, 58, 255};
const Color kPaper{236, 218, 186, 255}, kWarm{255, 196, 120, 255}, kLantern{255, 170, 96, 255};
const Color kStone{118, 126, 150, 255}, kStoneDark{74, 80, 104, 255};

// `at` lies near the middle of the body and `s` scales every size around it. The flicker runs
// between 0.7 and 1.0, about once in two seconds, and the seed shifts its phase so that
// neighbouring lanterns don't pulse together.
void Lantern(ShrineArt::Canvas& c, ShrineArt::Vec2 at, float s, float time, float seed) {
    const float flicker = 0.85f + 0.15f * std::sin(time * 3.1f + seed * 7.0f);
    c.draw_glow(at, 150 * s, Alpha(kLantern, 0.35f * flicker), Blend::Additive);
    c.draw_line({at.x, at.y - 90 * s}, {at.x, at.y - 40 * s}, 3 * s, kWoodDark);
    c.fill_rounded_rect({at.x - 26 * s, at.y - 40 * s, 52 * s, 78 * s}, 22 * s,
                        Paint::vertical(engine::ui::mix(kLantern, kPaper, 0.5f), kLantern));
    // The two caps go on after the body to cover its rounded ends: at scale 1 the body stops 38
    // below `at`, inside the lower cap's 36 to 44.
    c.fill_rect({at.x - 22 * s, at.y - 44 * s, 44 * s, 8 * s}, kWoodDark);
    c.fill_rect({at.x - 22 * s, at.y + 36 * s, 44 * s, 8 * s}, kWoodDark);
}

}  // namespace

// Paints the room back to front: wall, windows, beam, screens, pillars, floor, lanterns. ScreenX
// turns each item's place in the room into a pixel x for the camera, and items well off the
// 1920-wide screen are skipped.
void ShrineArt::Room(Canvas& c, float cameraX, float time) {
    c.fill_rect({0, 0, 1920, 1080}, Paint::vertical(kWallTop, kWallBottom));
    // High windows with the night sky, drifting a little slower than the room.
    for (int i = -2; i <= 4; ++i) {
        const float x = ScreenX(0.45f - i * 0.62f, cameraX);
        // The margin has to exceed half the window's width, 110, plus its frame, or a window would
        // vanish while its edge still shows. At x = -300 its right side is at -190.
        if (x < -300 || x > 2220) continue;
        const Rect w{x - 110, 120, 220, 190};
        c.fill_rounded_rect(w, 100, Paint::vertical(Color{12, 18, 48, 255}, Color{40, 60, 110, 255}));
        for (int s = 0; s < 9; ++s) {
            // Hashing the window and star numbers gives a star the same place in every frame;
            // random numbers here would make the sky jump.
            const float u = art::hash01(i * 31 + s), v = art::hash01(i * 57 + s * 3);
            // Brightness swings between 0.2 and 1.0, so a star dims but never goes out; adding s
            // and i puts the stars out of step.
            const float tw = 0.6f + 0.4f * std::sin(time * 1.7f + s + i);
            c.fill_circle({w.x + 20 + u * (w.w - 40), w.y + 30 + v * (w.h - 60)}, 2.2f, Alpha(Color{255, 248, 220, 255}, tw));
        }
        // Only this window holds the moon. At 150, 60 with radius 24 it sits in the upper right
        // pane, clear of the bars at 110 across and 104.5 down, which are drawn after it.
        if (i == 1) {
            c.draw_glow({w.x + 150, w.y + 60}, 70, Alpha(Color{220, 230, 255, 255}, 0.35f), Blend::Additive);
            c.fill_circle({w.x + 150, w.y + 60}, 24, Color{242, 240, 226, 255});
        }
        c.stroke_rounded_rect(w, 100, 10, kWoodDark);
        c.draw_line({w.x + w.w / 2, w.y + 4}, {w.x + w.w / 2, w.y + w.h - 4}, 6, kWoodDark);
        c.draw_line({w.x + 6, w.y + w.h * 0.55f}, {w.x + w.w - 6, w.y + w.h * 0.55f}, 6, kWoodDark);
    }
    // The beam along the top and the paper screens of the back wall.
    c.fill_rect({0, 330, 1920, 26}, Paint::vertical(kWoodLight, kWood));
    c.fill_rect({0, 356, 1920, kFloorY - 356}, Paint::vertical(Color{70, 58, 88, 255}, Color{94, 74, 96, 255}));
    for (int i = -4; i <= 12; ++i) {
        // The screens stand 0.25 apart from the same start, 0.6, as the pillars below, which stand
        // 0.5 apart. Pillar i therefore falls on the centre of screen 2i, so the two formulas need
        // to change together.
        const float x = ScreenX(0.6f - i * 0.25f, cameraX);
        if (x < -400 || x > 2320) continue;
        const Rect panel{x - 170, 380, 340, kFloorY - 420};
        c.fill_rect(panel, Paint::vertical(Alpha(kPaper, 0.16f), Alpha(kPaper, 0.08f)));
        // panel.h is a float and is multiplied first, so k / 4 is never an integer division. Three
        // lines cut the panel into four equal parts.
        for (int k = 1; k < 4; ++k)
            c.draw_line({panel.x, panel.y + panel.h * k / 4}, {panel.x + panel.w, panel.y + panel.h * k / 4}, 2,
                        Alpha(kWoodDark, 0.5f));
    }
    // Pillars.
    for (int i = -2; i <= 6; ++i) {
        const float x = ScreenX(0.6f - i * 0.5f, cameraX);
        if (x < -100 || x > 2020) continue;
        c.fill_rect({x - 34, 300, 68, kFloorY - 300}, Paint::horizontal(kWoodDark, kWood));
        c.fill_rect({x - 46, 300, 92, 22}, kWoodDark);
        c.fill_rect({x - 42, kFloorY - 30, 84, 30}, kWoodDark);
    }
    // The floor: polished boards that catch the lantern light.
    c.fill_rect({0, kFloorY, 1920, 1080 - kFloorY}, Paint::vertical(kWoodLight, kWoodDark));
    // The board lines have no camera term: they run the full width, so the floor looks the same
    // wherever the camera is.
    for (int i = 0; i < 6; ++i) c.draw_line({0, kFloorY + 14 + i * 40.0f}, {1920, kFloorY + 14 + i * 40.0f}, 2, Alpha(kWoodDark, 0.6f));
    for (int i = -3; i <= 9; ++i) {
        // 0.35 is half a pillar step from 0.6, so a lantern hangs midway between two pillars. The
        // margin of 200 leaves room for the glow's radius of 150.
        const float x = ScreenX(0.35f - i * 0.5f, cameraX);
        if (x < -200 || x > 2120) continue;
        Lantern(c, {x, 430}, 1.0f, time, static_cast<float>(i));
    }
}

// Draws a doorway centred on cx and standing on the floor line. The shifts are pixels added to
// each leaf's closed position: with w = 300, a left shift of -150 and a right shift of 150 clear
// the opening. A single leaf uses only leftShift.
void ShrineArt::Doorway(Canvas& c, float cx, float w, float h, float leftShift, float rightShift, bool doubleLeaf,
                        float glow, float time) {
    const Rect open{cx - w / 2, kFloorY - h, w, h};
    // Warm light beyond the door, stronger as the leaves part.
    c.fill_rect(open, Paint::vertical(Color{255, 214, 150, 255}, Color{236, 150, 92, 255}));
    // As glow goes from 0 to 1 the radius grows from 0.6 to 1.6 door widths and the strength from
    // 0.25 to 0.6. It is drawn before the clip, so the light spills past the opening.
    c.draw_glow({cx, kFloorY - h * 0.45f}, w * (0.6f + glow), Alpha(kWarm, 0.25f + 0.35f * glow), Blend::Additive);
    // The clip makes a sliding leaf disappear at the edge of the opening. It has to be popped
    // before the posts and roof, which lie outside it.
    c.push_clip(open);
    auto leaf = [&](Rect r) {
        c.fill_rect(r, Paint::vertical(kPaper, engine::ui::mix(kPaper, kWood, 0.25f)));
        for (int k = 1; k < 5; ++k) c.draw_line({r.x, r.y + r.h * k / 5}, {r.x + r.w, r.y + r.h * k / 5}, 3, kWood);
        for (int k = 1; k < 3; ++k) c.draw_line({r.x + r.w * k / 3, r.y}, {r.x + r.w * k / 3, r.y + r.h}, 3, kWood);
        c.stroke_rect(r, 6, kWoodDark);
    };
    if (doubleLeaf) {
        leaf({open.x + leftShift, open.y, w / 2, h});
        leaf({open.x + w / 2 + rightShift, open.y, w / 2, h});
    } else {
        leaf({open.x + leftShift, open.y, w, h});
    }
    c.pop_clip();
    // The frame and a small roof over it.
    c.fill_rect({open.x - 22, open.y - 10, 22, h + 10}, kWoodDark);
    c.fill_rect({open.x + w, open.y - 10, 22, h + 10}, kWoodDark);
    // The roof is a trapezoid, 70 beyond the opening on each side at the bottom and 30 at the top.
    const std::vector<Vec2> roof{{open.x - 70, open.y - 10}, {open.x + w + 70, open.y - 10},
                                 {open.x + w + 30, open.y - 56}, {open.x - 30, open.y - 56}};
    c.fill_polygon(roof, Paint::vertical(Color{120, 40, 44, 255}, Color{86, 26, 34, 255}));
    (void)time;
}

// `f` is the middle of the plinth's bottom edge, and all offsets scale around it. At scale 1 the
// figure reaches 214 up to the ear tip, 60 to the left and 70 to the right.
void ShrineArt::FoxStatue(Canvas& c, Vec2 f, float s) {
    c.fill_rect({f.x - 60 * s, f.y - 40 * s, 120 * s, 40 * s}, Paint::vertical(kStone, kStoneDark));
    const std::vector<Vec2> body{{f.x - 40 * s, f.y - 40 * s}, {f.x + 36 * s, f.y - 40 * s}, {f.x + 22 * s, f.y - 140 * s},
                                 {f.x - 10 * s, f.y - 150 * s}, {f.x - 34 * s, f.y - 110 * s}};
    c.fill_polygon(body, Paint::vertical(Color{226, 224, 230, 255}, kStone));
    const std::vector<Vec2> head{{f.x - 22 * s, f.y - 140 * s}, {f.x + 30 * s, f.y - 150 * s}, {f.x + 8 * s, f.y - 190 * s}};
    c.fill_polygon(head, Color{236, 234, 240, 255});
    const std::vector<Vec2> ear{{f.x - 4 * s, f.y - 178 * s}, {f.x + 10 * s, f.y - 214 * s}, {f.x + 16 * s, f.y - 182 * s}};
    c.fill_polygon(ear, Color{236, 234, 240, 255});
    c.fill_rect({f.x - 18 * s, f.y - 124 * s, 40 * s, 10 * s}, Color{196, 54, 50, 255});
    const std::vector<Vec2> tail{{f.x + 30 * s, f.y - 44 * s}, {f.x + 70 * s, f.y - 120 * s}, {f.x + 46 * s, f.y - 60 * s}};
    c.fill_polygon(tail, Color{220, 218, 226, 255});
}

void ShrineArt::Sign(Canvas& c, Rect r) {
    c.fill_rounded_rect(r, 14, Paint::vertical(Color{96, 36, 40, 235}, Color{70, 24, 32, 235}));
    c.stroke_rounded_rect(r, 14, 3, Alpha(kWarm, 0.7f));
}

// Takes no time, so a caller can paint it once into a layer and reuse it. Anything that moves
// belongs in PaintingHallLanterns.
void ShrineArt::PaintingHallStill(Canvas& c, Rect a) {
    c.fill_rect(a, Paint::vertical(Color{30, 30, 62, 255}, Color{64, 50, 80, 255}));
    for (int i = 0; i < 7; ++i) {
        // Pillars stand in the middle of seven equal bays: about 137 and 411 for the first two in
        // a 1920-wide area.
        const float x = a.x + a.w * (i + 0.5f) / 7;
        c.fill_rect({x - 26, a.y + 150, 52, a.h - 150}, Paint::horizontal(kWoodDark, kWood));
    }
    // The beam and the floor come after the pillars and cover their tops and feet.
    c.fill_rect({a.x, a.y + 130, a.w, 30}, Paint::vertical(kWoodLight, kWood));
    c.fill_rect({a.x, a.y + a.h - 150, a.w, 150}, Paint::vertical(kWoodLight, kWoodDark));
}

void ShrineArt::PaintingHallLanterns(Canvas& c, Rect a, float time) {
    for (int i = 0; i < 6; ++i) {
        // Lanterns hang on the borders between the bays, halfway between pillars: the first is at
        // about 274, between 137 and 411. At scale 0.9 the cord starts 81 above y 240, at 159,
        // just inside the beam that ends at 160.
        const float x = a.x + a.w * (i + 1) / 7;
        Lantern(c, {x, a.y + 240}, 0.9f, time, static_cast<float>(i));
    }
}

// Twelve pillars stand on a circle, 30 degrees apart, and `turn`, in degrees, rotates them all.
// The cosine gives nearness and the sine the sideways place, so with turn 0 pillar 0 is in the
// centre at its full width of 70.
void ShrineArt::EnlightenmentHall(Canvas& c, Rect a, float turn, float time) {
    c.fill_rect(a, Paint::vertical(Color{16, 22, 54, 255}, Color{48, 46, 86, 255}));
    // A round hall: its pillars turn with the walk.
    const Vec2 centre{a.x + a.w / 2, a.y + a.h * 0.62f};
    for (int i = 0; i < 12; ++i) {
        const float angle = (turn + i * 30.0f) * kPi / 180;
        const float depth = std::cos(angle);
        // Drops the pillars behind the viewer. In a 1920-wide area one at this limit is about 1035
        // from the centre, already past the edge at 960, so it is not seen to vanish.
        if (depth < -0.2f) continue;
        const float x = centre.x + std::sin(angle) * a.w * 0.55f;
        const float w = 40 + 30 * depth;
        // The further pillars blend towards the wall colour: not at all at depth 1, and by 0.36 at
        // the limit of -0.2.
        c.fill_rect({x - w / 2, a.y + 120, w, a.h * 0.62f}, Paint::horizontal(engine::ui::mix(kWoodDark, kWallTop, 0.3f * (1 - depth)), kWood));
    }
    // Drawn over the pillars so that the floor hides their feet near the middle: with a height of
    // 1080 they end at about 790 and the ellipse starts at about 750.
    c.fill_ellipse({a.x - 200, centre.y + 80, a.w + 400, 420}, Paint::vertical(kWoodLight, kWoodDark));
    c.draw_glow({centre.x, centre.y - 40}, 520, Alpha(Color{180, 200, 255, 255}, 0.12f), Blend::Additive);
    // The stars don't use `turn`, so they stay still while the pillars move. They keep to the
    // strip from 20 to 110 below the top, above the pillars that start at 120.
    for (int s = 0; s < 40; ++s) {
        const float u = art::hash01(s * 13 + 1), v = art::hash01(s * 7 + 5);
        const float tw = 0.5f + 0.5f * std::sin(time * 1.3f + s);
        c.fill_circle({a.x + u * a.w, a.y + 20 + v * 90}, 2, Alpha(Color{255, 244, 214, 255}, tw));
    }
}

// `shift` is in pixels, with 0 closed; a shift of -f.w moves the leaf fully out to the left. The
// outline is drawn after the clip is popped because it starts 8 outside the opening.
void ShrineArt::HallDoor(Canvas& c, Rect f, float shift) {
    c.fill_rect(f, Paint::vertical(Color{255, 214, 150, 255}, Color{236, 150, 92, 255}));
    c.push_clip(f);
    const Rect leaf{f.x + shift, f.y, f.w, f.h};
    c.fill_rect(leaf, Paint::vertical(kPaper, engine::ui::mix(kPaper, kWood, 0.25f)));
    for (int k = 1; k < 5; ++k) c.draw_line({leaf.x, leaf.y + leaf.h * k / 5}, {leaf.x + leaf.w, leaf.y + leaf.h * k / 5}, 3, kWood);
    c.draw_line({leaf.x + leaf.w / 2, leaf.y}, {leaf.x + leaf.w / 2, leaf.y + leaf.h}, 3, kWood);
    c.pop_clip();
    c.stroke_rect({f.x - 8, f.y - 8, f.w + 16, f.h + 8}, 16, kWoodDark);
}

Sprite ShrineArt::Flame(bool lit) {
    return {lit ? "FlameBlue" : "FlameGrey", {}, [lit](Canvas& c, Rect r, double time) {
                const Vec2 base{r.x + r.w / 2, r.y + r.h * 0.92f};
                // Sway is a fraction of the width, added to the tip and both shoulders while the
                // two base points stay put, so the flame bends from its foot. Unlit, it is 0 and
                // the glow is left out, which gives a still picture.
                const float sway = lit ? 0.05f * std::sin(static_cast<float>(time) * 4) : 0;
                const Color outer = lit ? Color{96, 170, 255, 255} : Color{120, 122, 140, 255};
                const Color inner = lit ? Color{210, 240, 255, 255} : Color{170, 172, 186, 255};
                if (lit) c.draw_glow({base.x, base.y - r.h * 0.4f}, r.w * 0.9f, Color{90, 160, 255, 90}, Blend::Additive);
                const std::vector<Vec2> f1{{base.x - r.w * 0.34f, base.y}, {base.x + r.w * 0.34f, base.y},
                                           {base.x + r.w * (0.2f + sway), base.y - r.h * 0.5f},
                                           {base.x + r.w * sway, base.y - r.h * 0.9f},
                                           {base.x - r.w * (0.2f - sway), base.y - r.h * 0.5f}};
                c.fill_polygon(f1, Paint::vertical(inner, outer));
                c.fill_ellipse({base.x - r.w * 0.14f, base.y - r.h * 0.4f, r.w * 0.28f, r.h * 0.36f}, inner);
            }};
}

Sprite ShrineArt::Pot(bool active) {
    return {active ? "PotActive" : "PotInactive", {}, [active](Canvas& c, Rect r, double) {
                // The state changes only the colours; the shape is the same for both, so swapping
                // the sprites does not move the pot.
                const Color top = active ? Color{214, 160, 92, 255} : Color{110, 112, 130, 255};
                const Color bottom = active ? Color{140, 86, 52, 255} : Color{70, 72, 90, 255};
                c.fill_rect({r.x + r.w * 0.1f, r.y + r.h * 0.2f, r.w * 0.8f, r.h * 0.1f}, top);
                const std::vector<Vec2> bowl{{r.x + r.w * 0.08f, r.y + r.h * 0.3f}, {r.x + r.w * 0.92f, r.y + r.h * 0.3f},
                                             {r.x + r.w * 0.75f, r.y + r.h * 0.8f}, {r.x + r.w * 0.25f, r.y + r.h * 0.8f}};
                c.fill_polygon(bowl, Paint::vertical(top, bottom));
                c.fill_rect({r.x + r.w * 0.3f, r.y + r.h * 0.8f, r.w * 0.4f, r.h * 0.14f}, bottom);
            }};
}

Sprite ShrineArt::Fire(int level) {
    return {"Fire" + std::to_string(level), {}, [level](Canvas& c, Rect r, double time) {
                const float t = static_cast<float>(time);
                // Levels outside 0 to 3 are drawn as the nearest end, although the name keeps the
                // number given. The factor runs from 0.5 to 1.25, so at level 3 the outer flame
                // rises a quarter above the rectangle.
                const float k = 0.5f + 0.25f * std::clamp(level, 0, 3);
                const Vec2 base{r.x + r.w / 2, r.y + r.h};
                c.draw_glow({base.x, base.y - r.h * 0.4f}, r.w * k, Color{255, 150, 70, 110}, Blend::Additive);
                // Goes from the largest flame to the smallest, at 1, 0.75 and 0.5 of the size, so
                // the brighter inner ones stay visible on top.
                for (int i = 0; i < 3; ++i) {
                    const float s = k * (1 - i * 0.25f), sway = 0.08f * std::sin(t * 5 + i);
                    const std::vector<Vec2> f{{base.x - r.w * 0.3f * s, base.y}, {base.x + r.w * 0.3f * s, base.y},
                                              {base.x + r.w * sway, base.y - r.h * s}};
                    const Color col = i == 0 ? Color{236, 96, 52, 255} : i == 1 ? Color{255, 170, 70, 255} : Color{255, 236, 160, 255};
                    c.fill_polygon(f, col);
                }
            }};
}

Sprite ShrineArt::Statue(int zenLevel) {
    return {"Statue" + std::to_string(zenLevel), {}, [zenLevel](Canvas& c, Rect r, double time) {
                // Level 2 turns the stone pale and level 3 or more turns it gold; below 2 it is
                // plain and has no glow.
                const Color stone = zenLevel >= 3 ? Color{246, 214, 140, 255} : zenLevel == 2 ? Color{196, 204, 222, 255} : kStone;
                if (zenLevel >= 2)
                    c.draw_glow({r.x + r.w / 2, r.y + r.h * 0.35f}, r.w * (0.5f + 0.1f * zenLevel),
                                Alpha(Color{255, 226, 160, 255}, 0.12f * zenLevel + 0.03f * std::sin(static_cast<float>(time))),
                                Blend::Additive);
                c.fill_rect({r.x + r.w * 0.15f, r.y + r.h * 0.86f, r.w * 0.7f, r.h * 0.14f}, Paint::vertical(kStone, kStoneDark));
                // Built from the bottom up, each part overlapping the last: this ellipse spans
                // 0.56 to 0.9 of the height and the next 0.3 to 0.66, so no gap shows between
                // them.
                c.fill_ellipse({r.x + r.w * 0.12f, r.y + r.h * 0.56f, r.w * 0.76f, r.h * 0.34f}, Paint::vertical(stone, engine::ui::mix(stone, kStoneDark, 0.5f)));
                c.fill_ellipse({r.x + r.w * 0.28f, r.y + r.h * 0.3f, r.w * 0.44f, r.h * 0.36f}, Paint::vertical(stone, engine::ui::mix(stone, kStoneDark, 0.4f)));
                c.fill_circle({r.x + r.w * 0.5f, r.y + r.h * 0.22f}, r.w * 0.13f, stone);
                c.draw_line({r.x + r.w * 0.44f, r.y + r.h * 0.23f}, {r.x + r.w * 0.48f, r.y + r.h * 0.23f}, 2, kStoneDark);
                c.draw_line({r.x + r.w * 0.52f, r.y + r.h * 0.23f}, {r.x + r.w * 0.56f, r.y + r.h * 0.23f}, 2, kStoneDark);
            }};
}

Sprite ShrineArt::Lamp(int zenLevel) {
    return {"Lamp" + std::to_string(zenLevel), {}, [zenLevel](Canvas& c, Rect r, double time) {
                // Level 0 still glows faintly at 0.2 and level 3 reaches 0.95, pulsing between 0.8
                // and 1.0 of that. The same level tints the shade by 0.3 a step, so level 3 mixes
                // in 0.9 of the lantern colour.
                const float glow = 0.2f + 0.25f * zenLevel;
                c.draw_glow({r.x + r.w / 2, r.y + r.h * 0.4f}, r.w * (0.6f + 0.3f * zenLevel),
                            Alpha(kLantern, glow * (0.9f + 0.1f * std::sin(static_cast<float>(time) * 2.3f))), Blend::Additive);
                c.fill_rect({r.x + r.w * 0.46f, r.y + r.h * 0.6f, r.w * 0.08f, r.h * 0.4f}, kStoneDark);
                c.fill_rounded_rect({r.x + r.w * 0.2f, r.y + r.h * 0.18f, r.w * 0.6f, r.h * 0.44f}, 8,
                                    Paint::vertical(engine::ui::mix(kPaper, kLantern, 0.3f * zenLevel), engine::ui::mix(kStone, kLantern, 0.3f * zenLevel)));
                const std::vector<Vec2> cap{{r.x, r.y + r.h * 0.2f}, {r.x + r.w, r.y + r.h * 0.2f}, {r.x + r.w / 2, r.y}};
                c.fill_polygon(cap, kStoneDark);
            }};
}

Sprite ShrineArt::Frame() {
    // Nothing is captured and the time is ignored, so the picture is still and depends only on its
    // rectangle.
    return {"DefaultBackground", {}, [](Canvas& c, Rect r, double) {
                c.fill_rect(r, Paint::vertical(Color{60, 52, 80, 255}, Color{40, 36, 60, 255}));
                c.stroke_rect(r, 6, kWood);
            }};
}

engine::image::Image ShrineArt::MistTexture() {
    engine::image::Image img(256, 128);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // u makes one full turn across the width and enters the sines below only as whole
            // multiples, 2 and 5, so the left and right edges join without a seam. Other multiples
            // would show a line when the texture repeats sideways.
            const float u = x / 256.0f * 2 * kPi, v = y / 128.0f;
            const float n = 0.5f + 0.25f * std::sin(u * 2 + std::sin(v * 6) * 1.5f) + 0.25f * std::sin(u * 5 + v * 9);
            // Fades to nothing at the top row and almost nothing at the bottom, with the full
            // amount halfway down.
            const float fade = std::sin(v * kPi);
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 220, p[1] = 214, p[2] = 240;
            // Only the alpha varies. The noise stays within 0 to 1, so alpha never passes 70: at x
            // = 0, y = 64 the noise is about 0.31 and the fade 1, which gives 21.
            p[3] = static_cast<std::uint8_t>(std::clamp(n * fade * 70, 0.0f, 255.0f));
        }
    return img;
}
