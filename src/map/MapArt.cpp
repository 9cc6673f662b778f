/*
 * Paints the map's landscape and its small pictures from shapes computed in code. The landscape
 * comes in a still part and a live part laid over it, and the two share their geometry: the stars
 * ask Skyline where the mountains stand, and the glints follow the same river and path curves as
 * the still valley, so a change to a curve shows in both. Scattered things take their places from
 * hash01 of their index and movement is worked out from the time passed in, so nothing is carried
 * from frame to frame. The sprites are drawn by fractions of their rect, while the landscape uses
 * mostly fixed coordinates for an area 1920 by 1080. In both, painting runs from back to front, so
 * the order of calls decides what covers what.
 */
#include "map/MapArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art/effects/Hash.hpp"
#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;
using engine::ui::Sprite;

namespace {

constexpr float kPi = 3.14159265358979f;
// Slow movements (stars twinkling, grass in the wind) are worked out a dozen times a second,
// which the eye cannot tell from every frame, so most frames leave them as they were.
constexpr float kSlowRate = 12;
// Rounds down to a twelfth of a second: 1.30 gives floor(15.6) / 12 = 1.25, and the result stays
// there until 1.333.
float Slow(float time) { return std::floor(time * kSlowRate) / kSlowRate; }

// Clamped before the cast, because converting a float outside the range of the byte is undefined.
// The fraction is cut off, so 82.5 becomes 82.
std::uint8_t A(float a) { return static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f)); }

// A point of `r` by fractions of its width and height.
Vec2 P(Rect r, float u, float v) { return {r.x + u * r.w, r.y + v * r.h}; }
// The shorter side. Radii and stroke widths are taken from it so that circles stay round in a rect
// that is not square: in 200 by 120 a radius of 0.32 is 38.4.
float S(Rect r) { return std::min(r.w, r.h); }

// A hill line across `area` from x0 to x1: a few soft waves with a hand-drawn wobble.
std::vector<Vec2> Ridge(float x0, float x1, float base, float lift, float phase, float bottom, int n = 64) {
    // The height y grows downwards, so subtracting lifts the line. The three waves add up to
    // between 0.10 and 1.00 of `lift`: with base 520 and lift 90 the ridge stays between 430 and
    // 511. Each different `phase` gives another outline.
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i) {
        const float u = i / float(n);
        const float x = x0 + u * (x1 - x0);
        const float y = base - lift * (0.55f + 0.3f * std::sin(u * 4.6f + phase) +
                                       0.12f * std::sin(u * 11.3f + phase * 1.7f) +
                                       0.03f * std::sin(u * 37.0f + phase));
        pts.push_back({x, y});
    }
    // Closes the shape for filling. The right corner comes first, continuing from the last ridge
    // point; the other order would make the outline cross itself.
    pts.push_back({x1, bottom});
    pts.push_back({x0, bottom});
    return pts;
}

// A Catmull-Rom curve through `keys`, `per` points between each pair.
std::vector<Vec2> Smooth(const std::vector<Vec2>& keys, int per) {
    // `keys` must not be empty, since its last element is read at the end. The result has (keys -
    // 1) * per + 1 points and passes through each key, as at t = 0 the formula leaves just b.
    std::vector<Vec2> out;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        // At either end the missing neighbour is replaced by the end key itself.
        const Vec2 p0 = keys[i == 0 ? 0 : i - 1], p1 = keys[i], p2 = keys[i + 1];
        const Vec2 p3 = keys[std::min(i + 2, keys.size() - 1)];
        for (int k = 0; k < per; ++k) {
            const float t = k / float(per), t2 = t * t, t3 = t2 * t;
            auto f = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    // The loop stops one step short of the last key, so it is added here.
    out.push_back(keys.back());
    return out;
}

// `foot` is the middle of the trunk's base. For h = 100 the three tiers have their tops 100, 80
// and 60 above it and their lower corners 42, 28 and 14 above it, so each one overlaps the tier
// before. They are painted from the top down, each wider than the last, with half widths of about
// 25, 35 and 46.
void Pine(Canvas& c, Vec2 foot, float h, Color dark, Color light) {
    const float w = h * 0.46f;
    c.fill_rect({foot.x - h * 0.035f, foot.y - h * 0.16f, h * 0.07f, h * 0.16f}, Color{92, 64, 60, 255});
    for (int tier = 0; tier < 3; ++tier) {
        const float top = foot.y - h * (1.0f - tier * 0.2f);
        const float bottom = foot.y - h * (0.42f - tier * 0.14f);
        const float half = w * (0.55f + tier * 0.22f);
        const Vec2 pts[] = {{foot.x, top}, {foot.x + half, bottom}, {foot.x + half * 0.3f, bottom - h * 0.03f},
                            {foot.x - half * 0.3f, bottom - h * 0.03f}, {foot.x - half, bottom}};
        c.fill_polygon(pts, Paint::horizontal(light, dark));
    }
}

// For h = 100 the trunk reaches 35 up while the main crown starts at 28 and ends at 96, so the
// crown hides the trunk's upper end.
void RoundTree(Canvas& c, Vec2 foot, float h, Color dark, Color light) {
    c.fill_rect({foot.x - h * 0.04f, foot.y - h * 0.35f, h * 0.08f, h * 0.35f}, Color{96, 70, 66, 255});
    c.fill_circle({foot.x, foot.y - h * 0.62f}, h * 0.34f, Paint::vertical(light, dark));
    c.fill_circle({foot.x - h * 0.2f, foot.y - h * 0.5f}, h * 0.22f, Paint::vertical(light, dark));
    c.fill_circle({foot.x + h * 0.21f, foot.y - h * 0.48f}, h * 0.2f, Paint::vertical(light, dark));
}

// Here u and v give the centre of the shadow and w and h are fractions of the rect. The ellipse is
// given by its bounding box, hence the half sizes taken off. It is painted before the object that
// stands on it.
void GroundShadow(Canvas& c, Rect r, float u, float v, float w, float h) {
    const Vec2 p = P(r, u, v);
    c.fill_ellipse({p.x - r.w * w / 2, p.y - r.h * h / 2, r.w * w, r.h * h}, Color{14, 24, 40, 70});
}

// ---- The places ----

void DrawOracleStone(Canvas& c, Rect r, double time) {
    const float t = static_cast<float>(time);
    GroundShadow(c, r, 0.5f, 0.93f, 0.78f, 0.12f);
    // Small stones at its foot.
    c.fill_ellipse({P(r, 0.12f, 0.84f).x, P(r, 0, 0.84f).y, r.w * 0.18f, r.h * 0.1f}, Paint::vertical({150, 146, 176, 255}, {96, 92, 130, 255}));
    // The fractions give the upper left corner of the ellipse's box, not its centre.
    c.fill_ellipse({P(r, 0.74f, 0.86f).x, P(r, 0, 0.86f).y, r.w * 0.14f, r.h * 0.08f}, Paint::vertical({150, 146, 176, 255}, {96, 92, 130, 255}));
    // The monolith: a leaning standing stone with a rounded top.
    const Vec2 body[] = {P(r, 0.28f, 0.92f), P(r, 0.3f, 0.34f), P(r, 0.36f, 0.16f), P(r, 0.48f, 0.07f),
                         P(r, 0.6f, 0.1f),  P(r, 0.7f, 0.26f), P(r, 0.72f, 0.6f), P(r, 0.74f, 0.92f)};
    c.fill_polygon(body, Paint::horizontal({170, 164, 200, 255}, {92, 88, 128, 255}));
    // A lit facet on the left.
    const Vec2 facet[] = {P(r, 0.3f, 0.9f), P(r, 0.32f, 0.34f), P(r, 0.38f, 0.17f), P(r, 0.44f, 0.14f),
                          P(r, 0.4f, 0.4f), P(r, 0.4f, 0.9f)};
    c.fill_polygon(facet, Color{198, 194, 226, 150});
    // Moss on its shoulders.
    c.fill_ellipse({P(r, 0.3f, 0.8f).x, P(r, 0, 0.8f).y, r.w * 0.44f, r.h * 0.14f}, Paint::vertical({120, 170, 120, 255}, {70, 120, 96, 255}));
    c.fill_ellipse({P(r, 0.5f, 0.1f).x, P(r, 0, 0.1f).y, r.w * 0.16f, r.h * 0.06f}, Color{120, 176, 128, 200});
    // The rune: an eye in a spiral, glowing and breathing.
    const float pulse = 0.75f + 0.25f * std::sin(t * 1.6f);
    const Vec2 eye = P(r, 0.52f, 0.45f);
    // `pulse` runs from 0.5 to 1, so this glow's alpha runs from 55 to 110 and the rune dims
    // without going out. The spiral and the carved marks use the same pulse and breathe together;
    // the dot in the middle stays steady.
    c.draw_glow(eye, S(r) * 0.32f, Color{120, 230, 255, A(110 * pulse)}, Blend::Additive);
    std::vector<Vec2> spiral;
    // The 41 points make 2.1 turns while the radius grows from 0.02 to 0.16 of the shorter side,
    // half the reach of the glow behind it.
    for (int i = 0; i <= 40; ++i) {
        const float a = i / 40.0f * 4.2f * kPi;
        const float rad = S(r) * (0.02f + 0.0035f * i);
        spiral.push_back({eye.x + std::cos(a) * rad, eye.y + std::sin(a) * rad * 1.1f});
    }
    c.stroke_polyline(spiral, S(r) * 0.018f, Color{170, 244, 255, A(230 * pulse)});
    c.fill_circle(eye, S(r) * 0.028f, Color{235, 255, 255, 255});
    // Two small carved marks.
    c.draw_line(P(r, 0.46f, 0.66f), P(r, 0.58f, 0.66f), S(r) * 0.014f, Color{160, 236, 255, A(170 * pulse)});
    c.draw_line(P(r, 0.49f, 0.72f), P(r, 0.55f, 0.72f), S(r) * 0.014f, Color{160, 236, 255, A(140 * pulse)});
}

// Painted in depth order: two pines, the hall with its roof, then four pines in front that cover
// its lower edge. The picture is still and takes `time` to fit the sprite's draw signature.
void DrawForest(Canvas& c, Rect r, double time) {
    GroundShadow(c, r, 0.5f, 0.93f, 0.92f, 0.14f);
    const Color dark{30, 78, 78, 255}, light{84, 150, 112, 255};
    Pine(c, P(r, 0.2f, 0.9f), r.h * 0.62f, dark, light);
    Pine(c, P(r, 0.8f, 0.88f), r.h * 0.66f, dark, light);
    // The Dojo among the trees: a stone step, a warm window and a curved roof.
    const Rect hall{P(r, 0.32f, 0.58f).x, P(r, 0, 0.58f).y, r.w * 0.36f, r.h * 0.3f};
    c.fill_rect({hall.x - r.w * 0.03f, hall.y + hall.h, hall.w + r.w * 0.06f, r.h * 0.04f}, Color{150, 140, 160, 255});
    c.fill_rect(hall, Paint::vertical({222, 196, 160, 255}, {186, 150, 128, 255}));
    c.fill_rect({hall.x, hall.y, r.w * 0.03f, hall.h}, Color{120, 62, 58, 255});
    c.fill_rect({hall.x + hall.w - r.w * 0.03f, hall.y, r.w * 0.03f, hall.h}, Color{120, 62, 58, 255});
    // Centred in the hall (0.34 + 0.16 = 0.5) and reaching its floor (0.3 + 0.7 = 1), so the door
    // stands on the stone step.
    const Rect door{hall.x + hall.w * 0.34f, hall.y + hall.h * 0.3f, hall.w * 0.32f, hall.h * 0.7f};
    // The glow goes under the door, which leaves its light showing around the frame.
    c.draw_glow({door.x + door.w / 2, door.y + door.h / 2}, r.w * 0.16f, Color{255, 200, 120, 110}, Blend::Additive);
    c.fill_rect(door, Paint::vertical({255, 222, 150, 255}, {246, 170, 96, 255}));
    c.draw_line({door.x + door.w / 2, door.y}, {door.x + door.w / 2, door.y + door.h}, 2, Color{150, 90, 70, 200});
    const Vec2 roof[] = {P(r, 0.22f, 0.6f), P(r, 0.3f, 0.55f), P(r, 0.4f, 0.44f), P(r, 0.5f, 0.4f),
                         P(r, 0.6f, 0.44f), P(r, 0.7f, 0.55f), P(r, 0.78f, 0.6f), P(r, 0.5f, 0.56f)};
    c.fill_polygon(roof, Paint::vertical({196, 92, 80, 255}, {132, 52, 58, 255}));
    const Vec2 ridge[] = {P(r, 0.22f, 0.6f), P(r, 0.36f, 0.5f), P(r, 0.5f, 0.4f), P(r, 0.64f, 0.5f), P(r, 0.78f, 0.6f)};
    c.stroke_polyline(ridge, S(r) * 0.016f, Color{236, 150, 120, 220});
    // Trees in front.
    Pine(c, P(r, 0.05f, 0.96f), r.h * 0.46f, dark, light);
    Pine(c, P(r, 0.36f, 0.98f), r.h * 0.36f, {34, 88, 84, 255}, {98, 164, 120, 255});
    Pine(c, P(r, 0.66f, 0.98f), r.h * 0.4f, {34, 88, 84, 255}, {98, 164, 120, 255});
    Pine(c, P(r, 0.95f, 0.96f), r.h * 0.44f, dark, light);
    (void)time;
}

void DrawJournal(Canvas& c, Rect r, double time) {
    const float t = static_cast<float>(time);
    GroundShadow(c, r, 0.5f, 0.92f, 0.8f, 0.12f);
    // A flat rock the book rests on.
    c.fill_ellipse({P(r, 0.14f, 0.68f).x, P(r, 0, 0.68f).y, r.w * 0.72f, r.h * 0.26f}, Paint::vertical({164, 158, 188, 255}, {98, 94, 130, 255}));
    c.fill_ellipse({P(r, 0.18f, 0.68f).x, P(r, 0, 0.68f).y, r.w * 0.64f, r.h * 0.1f}, Color{190, 186, 214, 200});
    // The alpha swings between 50 and 90. It is painted before the book so that the light appears
    // to come from behind the pages.
    c.draw_glow(P(r, 0.5f, 0.5f), S(r) * 0.42f, Color{255, 222, 160, A(70 + 20 * std::sin(t * 1.3f))}, Blend::Additive);
    // The open book: a cover and two curved pages.
    const Vec2 cover[] = {P(r, 0.12f, 0.66f), P(r, 0.16f, 0.36f), P(r, 0.5f, 0.42f), P(r, 0.84f, 0.36f), P(r, 0.88f, 0.66f), P(r, 0.5f, 0.74f)};
    c.fill_polygon(cover, Paint::vertical({120, 70, 92, 255}, {84, 44, 70, 255}));
    // The two pages mirror each other about u = 0.5 (0.16 and 0.84, 0.34 and 0.66) and share the
    // fold from 0.38 to 0.68. Changing a point on one side calls for the matching change on the
    // other, or the book turns lopsided.
    const Vec2 left[] = {P(r, 0.16f, 0.62f), P(r, 0.19f, 0.35f), P(r, 0.34f, 0.31f), P(r, 0.5f, 0.38f), P(r, 0.5f, 0.68f), P(r, 0.34f, 0.62f)};
    const Vec2 right[] = {P(r, 0.84f, 0.62f), P(r, 0.81f, 0.35f), P(r, 0.66f, 0.31f), P(r, 0.5f, 0.38f), P(r, 0.5f, 0.68f), P(r, 0.66f, 0.62f)};
    c.fill_polygon(left, Paint::horizontal({238, 226, 204, 255}, {255, 248, 232, 255}));
    c.fill_polygon(right, Paint::horizontal({255, 248, 232, 255}, {236, 222, 200, 255}));
    // Four lines of writing, at 0.42, 0.47, 0.52 and 0.57, each dipping towards the fold to follow
    // the curve of the page.
    for (int i = 0; i < 4; ++i) {
        const float v = 0.42f + i * 0.05f;
        c.draw_line(P(r, 0.23f, v - 0.01f), P(r, 0.45f, v + 0.02f), 2, Color{150, 140, 170, 150});
        c.draw_line(P(r, 0.55f, v + 0.02f), P(r, 0.77f, v - 0.01f), 2, Color{150, 140, 170, 150});
    }
    // The ribbon and a quill.
    const Vec2 ribbon[] = {P(r, 0.49f, 0.66f), P(r, 0.52f, 0.66f), P(r, 0.54f, 0.84f), P(r, 0.505f, 0.8f), P(r, 0.47f, 0.84f)};
    c.fill_polygon(ribbon, Color{226, 96, 100, 255});
    const Vec2 quill[] = {P(r, 0.7f, 0.56f), P(r, 0.9f, 0.14f), P(r, 0.93f, 0.1f), P(r, 0.86f, 0.26f), P(r, 0.72f, 0.56f)};
    c.fill_polygon(quill, Paint::horizontal({255, 255, 255, 255}, {200, 214, 240, 255}));
    c.draw_line(P(r, 0.7f, 0.58f), P(r, 0.9f, 0.13f), 2, Color{150, 160, 190, 255});
}

void DrawEasel(Canvas& c, Rect r, double time) {
    GroundShadow(c, r, 0.5f, 0.94f, 0.7f, 0.1f);
    const Color wood{150, 100, 78, 255}, woodDark{104, 66, 58, 255};
    // Legs of the A-frame, the back leg first.
    c.draw_line(P(r, 0.5f, 0.1f), P(r, 0.56f, 0.93f), S(r) * 0.035f, woodDark);
    c.draw_line(P(r, 0.46f, 0.08f), P(r, 0.26f, 0.94f), S(r) * 0.045f, wood);
    c.draw_line(P(r, 0.54f, 0.08f), P(r, 0.74f, 0.94f), S(r) * 0.045f, wood);
    c.fill_rect({P(r, 0.2f, 0.7f).x, P(r, 0, 0.7f).y, r.w * 0.6f, r.h * 0.04f}, Paint::vertical(wood, woodDark));
    // The canvas on it with a little sunset over water.
    const Rect art{P(r, 0.24f, 0.2f).x, P(r, 0, 0.2f).y, r.w * 0.52f, r.h * 0.48f};
    // The border is 5 units wide whatever the size of the rect, unlike the fractions around it.
    c.fill_rect({art.x - 5, art.y - 5, art.w + 10, art.h + 10}, Color{244, 236, 220, 255});
    c.fill_rect({art.x, art.y, art.w, art.h * 0.6f}, Paint::vertical({120, 130, 210, 255}, {250, 176, 150, 255}));
    c.fill_circle({art.x + art.w * 0.62f, art.y + art.h * 0.5f}, art.w * 0.14f, Color{255, 214, 120, 255});
    c.fill_rect({art.x, art.y + art.h * 0.6f, art.w, art.h * 0.4f}, Paint::vertical({96, 150, 190, 255}, {60, 100, 150, 255}));
    const Vec2 hill[] = {{art.x, art.y + art.h * 0.62f}, {art.x + art.w * 0.3f, art.y + art.h * 0.4f},
                         {art.x + art.w * 0.55f, art.y + art.h * 0.62f}};
    // The hill's foot lies at 0.62 of the canvas, just under the waterline at 0.6, and is painted
    // after the water so that no strip of sky shows between them.
    c.fill_polygon(hill, Color{90, 90, 150, 255});
    for (int i = 0; i < 3; ++i)
        c.draw_line({art.x + art.w * (0.45f + i * 0.1f), art.y + art.h * (0.72f + i * 0.07f)},
                    {art.x + art.w * (0.7f + i * 0.06f), art.y + art.h * (0.72f + i * 0.07f)}, 2, Color{255, 220, 160, 170});
    // The palette at its foot with dabs of colour.
    const Rect pal{P(r, 0.62f, 0.78f).x, P(r, 0, 0.78f).y, r.w * 0.3f, r.h * 0.14f};
    c.fill_ellipse(pal, Paint::vertical({222, 186, 140, 255}, {180, 140, 104, 255}));
    const Color dabs[] = {{236, 98, 104, 255}, {250, 206, 96, 255}, {110, 190, 150, 255}, {110, 150, 236, 255}};
    // The dabs stand 0.17 of the palette's width apart and alternate between two heights, 0.42 and
    // 0.54.
    for (int i = 0; i < 4; ++i)
        c.fill_circle({pal.x + pal.w * (0.22f + i * 0.17f), pal.y + pal.h * (0.42f + 0.12f * (i % 2))}, pal.h * 0.14f, dabs[i]);
    (void)time;
}

// Each level keeps what the one below has gained: from 2 on red pillars, a lit hall and lanterns,
// from 3 on a glow with rays and a golden roof. `level` arrives already limited to 1 to 3 by
// MapArt::Shrine.
void DrawShrine(Canvas& c, Rect r, double time, int level) {
    const float t = static_cast<float>(time);
    GroundShadow(c, r, 0.5f, 0.94f, 0.9f, 0.12f);
    if (level >= 3) {
        c.draw_glow(P(r, 0.5f, 0.42f), S(r) * 0.62f, Color{255, 220, 140, A(90 + 30 * std::sin(t * 1.2f))}, Blend::Additive);
        // Ten rays 36 degrees apart that turn by 0.15 radians a second, about 42 seconds for a
        // full round. They are painted before the building, which covers their middle.
        for (int i = 0; i < 10; ++i) {
            const float a = i / 10.0f * 2 * kPi + t * 0.15f;
            const Vec2 cc = P(r, 0.5f, 0.34f);
            c.draw_line(cc, {cc.x + std::cos(a) * S(r) * 0.55f, cc.y + std::sin(a) * S(r) * 0.45f}, 3, Color{255, 230, 170, 40});
        }
    }
    const Color stoneTop{188, 182, 206, 255}, stoneBottom{120, 116, 150, 255};
    // Steps.
    c.fill_rect({P(r, 0.12f, 0.86f).x, P(r, 0, 0.86f).y, r.w * 0.76f, r.h * 0.07f}, Paint::vertical(stoneTop, stoneBottom));
    c.fill_rect({P(r, 0.18f, 0.8f).x, P(r, 0, 0.8f).y, r.w * 0.64f, r.h * 0.07f}, Paint::vertical(stoneTop, stoneBottom));
    // Hall and pillars.
    const Color pillar = level >= 2 ? Color{204, 72, 66, 255} : Color{160, 86, 82, 255};
    c.fill_rect({P(r, 0.26f, 0.46f).x, P(r, 0, 0.46f).y, r.w * 0.48f, r.h * 0.34f}, Paint::vertical({96, 70, 92, 255}, {70, 50, 76, 255}));
    const Rect inner{P(r, 0.4f, 0.54f).x, P(r, 0, 0.54f).y, r.w * 0.2f, r.h * 0.26f};
    if (level >= 2) c.draw_glow({inner.x + inner.w / 2, inner.y + inner.h / 2}, r.w * 0.2f, Color{255, 196, 120, 120}, Blend::Additive);
    c.fill_rect(inner, level >= 2 ? Paint::vertical({255, 226, 160, 255}, {244, 168, 96, 255})
                                  : Paint::vertical({120, 96, 120, 255}, {90, 70, 96, 255}));
    // The hall spans 0.26 to 0.74 of the width, so pillars 0.04 wide at 0.26 and 0.7 sit flush
    // with both ends.
    for (float u : {0.26f, 0.7f}) c.fill_rect({P(r, u, 0.46f).x, P(r, 0, 0.46f).y, r.w * 0.04f, r.h * 0.34f}, pillar);
    // Roof: two tiers with upturned ends.
    const Color roofTop = level >= 3 ? Color{255, 206, 110, 255} : Color{110, 96, 140, 255};
    const Color roofBottom = level >= 3 ? Color{214, 140, 70, 255} : Color{70, 60, 104, 255};
    const Vec2 roof1[] = {P(r, 0.1f, 0.5f), P(r, 0.2f, 0.43f), P(r, 0.5f, 0.36f), P(r, 0.8f, 0.43f), P(r, 0.9f, 0.5f), P(r, 0.5f, 0.46f)};
    c.fill_polygon(roof1, Paint::vertical(roofTop, roofBottom));
    c.fill_rect({P(r, 0.34f, 0.28f).x, P(r, 0, 0.28f).y, r.w * 0.32f, r.h * 0.1f}, Color{86, 62, 88, 255});
    const Vec2 roof2[] = {P(r, 0.2f, 0.32f), P(r, 0.3f, 0.25f), P(r, 0.5f, 0.17f), P(r, 0.7f, 0.25f), P(r, 0.8f, 0.32f), P(r, 0.5f, 0.28f)};
    c.fill_polygon(roof2, Paint::vertical(roofTop, roofBottom));
    // The finial: a plain knob, a flame at level 2, a radiant orb at level 3.
    const Vec2 top = P(r, 0.5f, 0.13f);
    // The finials replace one another instead of adding up, hence the exact test for level 2 where
    // the other parts use `>=`.
    if (level >= 3) {
        c.draw_glow(top, S(r) * 0.14f, Color{255, 240, 190, 220}, Blend::Additive);
        c.fill_circle(top, S(r) * 0.04f, Color{255, 250, 230, 255});
    } else if (level == 2) {
        c.draw_glow(top, S(r) * 0.08f, Color{255, 190, 110, 170}, Blend::Additive);
        c.fill_circle(top, S(r) * 0.025f, Color{255, 214, 140, 255});
    } else {
        c.fill_circle(top, S(r) * 0.022f, roofTop);
    }
    // Lanterns hang from the lower roof once the Shrine has grown.
    if (level >= 2) {
        for (float u : {0.18f, 0.82f}) {
            const Vec2 l = P(r, u, 0.56f);
            c.draw_line(P(r, u, 0.48f), {l.x, l.y - S(r) * 0.04f}, 2, Color{70, 50, 70, 255});
            // `u * 10` shifts the phase to 1.8 for one lantern and 8.2 for the other, so they do
            // not flicker in step. The glow's alpha stays between 112 and 160.
            const float flicker = 0.85f + 0.15f * std::sin(t * 5 + u * 10);
            c.draw_glow(l, S(r) * 0.1f, Color{255, 170, 90, A(160 * flicker)}, Blend::Additive);
            c.fill_ellipse({l.x - S(r) * 0.035f, l.y - S(r) * 0.045f, S(r) * 0.07f, S(r) * 0.09f},
                           Paint::vertical({255, 214, 140, 255}, {236, 120, 80, 255}));
        }
    }
}

// ---- The landscape ----

struct Peak {
    // `x` is the middle and `half` the distance from there to either foot. The tip rises 60 more
    // than `h`: a peak with h = 200 on the base line at 470 has its tip at y = 210.
    float x, h, half;
};
constexpr Peak kPeaks[] = {{90, 150, 210}, {380, 110, 190}, {700, 190, 260}, {1020, 120, 200},
                           {1270, 200, 250}, {1560, 140, 220}, {1830, 170, 230}};
constexpr float kPeakBase = 470;
// Shared by the still sky, which paints a disc of radius 46 here, and the star test, which keeps
// 48 units clear. Moving the moon moves both; enlarging the disc means widening that margin too.
constexpr Vec2 kMoon{1160, 140};

float FarRangeY(float u) {
    // `u` runs from 0 to 1 across the map. The abs is needed because a negative number raised to a
    // fractional power is NaN. The result lies between 278, the highest crest, and 412.
    return 400 - 70 * std::pow(std::abs(std::sin(u * 5.3f + 0.4f)), 1.6f) -
           40 * std::pow(std::abs(std::sin(u * 11.7f + 1.1f)), 2.2f) - 12 * std::sin(u * 31);
}

// The outline of a nearer peak, left foot to right foot.
std::array<Vec2, 7> PeakOutline(const Peak& p) {
    const Vec2 tip{p.x, kPeakBase - p.h - 60};
    // The points must run with x strictly increasing: Skyline interpolates between neighbours and
    // divides by the difference of their x.
    return {Vec2{p.x - p.half, kPeakBase}, {p.x - p.half * 0.45f, kPeakBase - p.h * 0.62f - 30},
            {p.x - p.half * 0.18f, tip.y + p.h * 0.12f}, tip, {p.x + p.half * 0.22f, tip.y + p.h * 0.18f},
            {p.x + p.half * 0.5f, kPeakBase - p.h * 0.55f - 30}, {p.x + p.half, kPeakBase}};
}

// The highest point of the mountains over x (the far range is drawn as a line through 97 points).
float Skyline(float x, float w) {
    // The 96 has to match the steps in Mountains, or stars would be tested against a line that is
    // not the one drawn.
    const float f = std::clamp(x / w, 0.0f, 1.0f) * 96;
    // Capped at 95 so that i + 1 stays on the line. At x = w, f is 96, i is 95 and the remainder
    // 1, which gives the last point exactly.
    const int i = std::min(static_cast<int>(f), 95);
    float top = FarRangeY(i / 96.0f) + (FarRangeY((i + 1) / 96.0f) - FarRangeY(i / 96.0f)) * (f - i);
    for (const Peak& p : kPeaks) {
        const auto o = PeakOutline(p);
        for (std::size_t k = 0; k + 1 < o.size(); ++k)
            if (x >= o[k].x && x <= o[k + 1].x)
                top = std::min(top, o[k].y + (o[k + 1].y - o[k].y) * (x - o[k].x) / (o[k + 1].x - o[k].x));
    }
    return top;
}

// The stars twinkle in front of the still sky, so those that the mountains or the moon would
// hide are left out.
bool StarInOpenSky(Vec2 p, float reach, float w) {
    // `reach` is the radius of the star's glow, so the whole glow has to clear the moon, not just
    // its centre.
    if (std::hypot(p.x - kMoon.x, p.y - kMoon.y) < 48 + reach) return false;
    // Samples the skyline at five places under the glow: a reach of 6.4 gives -6.4, -3.2, 0, 3.2
    // and 6.4. `reach` must be above zero or the loop would not advance; Stars passes 3.2 or more.
    for (float dx = -reach; dx <= reach; dx += reach / 2)
        if (p.y + reach + 2 >= Skyline(p.x + dx, w)) return false;
    return true;
}

void Stars(Canvas& c, Rect sky, float time) {
    time = Slow(time);
    for (int i = 0; i < 110; ++i) {
        // The power of 1.6 crowds the stars towards the top: a hash of 0.5 lands at 0.33 of the
        // height, 99 units down in a sky of 300. The factor 3 gives each star its own three hash
        // inputs for x, y and size.
        const Vec2 p{sky.x + art::hash01(i * 3 + 7) * sky.w, sky.y + std::pow(art::hash01(i * 3 + 8), 1.6f) * sky.h};
        const float size = 1.0f + art::hash01(i * 3 + 9) * 2.0f;
        if (!StarInOpenSky(p, size * 3.2f, sky.w)) continue;
        // The twinkle runs from 0.1 to 1, with a speed and phase for each star so that they do not
        // blink together.
        const float tw = 0.55f + 0.45f * std::sin(time * (0.7f + art::hash01(i) * 1.4f) + i);
        // Falls from 1 at the top of the sky to 0 at its lower edge, so the stars die away towards
        // the horizon.
        const float fade = 1 - (p.y - sky.y) / sky.h;
        c.draw_glow(p, size * 3.2f, Color{210, 224, 255, A(80 * tw * fade)}, Blend::Additive);
        c.fill_circle(p, size * 0.5f, Color{238, 244, 255, A((150 + 90 * tw) * fade)});
    }
}

void Mountains(Canvas& c, float w) {
    // Far, misty range: broad shoulders with a few higher peaks.
    std::vector<Vec2> far;
    for (int i = 0; i <= 96; ++i) {
        const float u = i / 96.0f;
        far.push_back({u * w, FarRangeY(u)});
    }
    // Closes the far range at 480, below the foot of the nearer peaks at 470.
    far.push_back({w, 480});
    far.push_back({0, 480});
    c.fill_polygon(far, Paint::vertical({150, 138, 196, 255}, {200, 168, 198, 255}));
    // The nearer range: a handful of peaks of different heights, snow on the tallest.
    for (const Peak& p : kPeaks) {
        const float base = kPeakBase;
        const Vec2 tip{p.x, base - p.h - 60};
        const auto body = PeakOutline(p);
        c.fill_polygon(body, Paint::vertical({112, 104, 168, 255}, {156, 136, 182, 255}));
        // The shaded side.
        const Vec2 shade[] = {tip, {p.x + p.half * 0.22f, tip.y + p.h * 0.18f}, {p.x + p.half * 0.5f, base - p.h * 0.55f - 30},
                              {p.x + p.half, base}, {p.x + p.half * 0.1f, base}};
        // This polygon repeats the right half of PeakOutline, from the tip to the right foot. If
        // that outline changes, these points have to follow or the shade will leave the mountain.
        c.fill_polygon(shade, Color{70, 64, 128, 90});
        // A peak with h = 150 gets snow and one with 140 does not. The cap is sized by the height:
        // h = 200 gives s = 44, and its ragged lower edge lies between 33 and about 48 units under
        // the tip.
        if (p.h >= 150) {
            const float s = p.h * 0.22f;
            const Vec2 cap[] = {tip, {p.x + s * 0.8f, tip.y + s}, {p.x + s * 0.3f, tip.y + s * 0.8f}, {p.x, tip.y + s * 1.1f},
                                {p.x - s * 0.35f, tip.y + s * 0.75f}, {p.x - s * 0.7f, tip.y + s * 0.95f}};
            c.fill_polygon(cap, Color{238, 234, 252, 230});
        }
    }
}

std::vector<Vec2> RiverLine() {
    // Runs from the far end to the near one, and that order matters because the river's width is
    // worked out from a point's index. The last key lies at 1090, past the lower edge at 1080, so
    // the end of the stream stays out of sight. Seven keys at 10 steps make 61 points.
    return Smooth({{1180, 450}, {1060, 520}, {1120, 610}, {1290, 700}, {1400, 820}, {1330, 960}, {1420, 1090}}, 10);
}

std::vector<Vec2> PathLine() {
    // Passes through the site constants themselves, so moving a site bends the path along with it.
    // Sixteen keys at 14 steps make 211 points.
    return Smooth({{250, 1090}, {170, 960}, {230, 860}, MapArt::kOracleSite, {470, 760}, {420, 640}, MapArt::kForestSite,
                   {800, 610}, {860, 720}, MapArt::kJournalSite, {1110, 800}, {1210, 700}, MapArt::kPaintingSite,
                   {1440, 560}, {1500, 470}, MapArt::kShrineSite},
                  14);
}

void River(Canvas& c) {
    const auto mid = RiverLine();
    std::vector<Vec2> band;
    for (std::size_t i = 0; i < mid.size(); ++i) {
        // Half the width of the stream, from 10 at the far end to about 79 at the near one. Bridge
        // repeats this formula to find where the path is over water, so the two must change
        // together.
        const float w = 10 + 70 * (i / float(mid.size()));
        band.push_back({mid[i].x - w, mid[i].y});
    }
    // Goes back up the right bank after the loop above went down the left, which makes one closed
    // outline. The index is unsigned, so it is tested before it is lowered and the loop ends after
    // 0 without wrapping.
    for (std::size_t i = mid.size(); i-- > 0;) {
        const float w = 10 + 70 * (i / float(mid.size()));
        band.push_back({mid[i].x + w, mid[i].y});
    }
    c.fill_polygon(band, Paint::vertical({170, 190, 236, 255}, {86, 140, 196, 255}));
}

// Glints that drift down the stream, in front of the still valley: they hide under the path
// where it crosses on the bridge.
void Glints(Canvas& c, float time) {
    // Both curves are constant, so they are built on the first call and kept instead of being
    // computed for each frame.
    static const auto mid = RiverLine();
    static const auto path = PathLine();
    for (int i = 0; i < 16; ++i) {
        // The glint's place along the river from 0 to 1. It covers the whole length in about 33
        // seconds and then starts again at the far end.
        const float f = std::fmod(art::hash01(i + 300) + time * 0.03f, 1.0f);
        const std::size_t k = static_cast<std::size_t>(f * (mid.size() - 1));
        // Together the offset and half the stroke reach at most 0.8 * w from the middle, from 4.8
        // far away to about 45 near by. That stays inside the river's half width of 10 to 79.
        const float w = 6 + 50 * f;
        const Vec2 p = mid[k];
        const float off = (art::hash01(i + 330) - 0.5f) * w;
        const bool underBridge = std::any_of(path.begin(), path.end(), [&](Vec2 q) {
            // Half the glint's own length is added to the margin of 34, so its tip does not show
            // beside the bridge either. The test is against the whole path, not just the deck.
            return std::abs(q.x - (p.x + off)) < w * 0.3f + 34 && std::abs(q.y - p.y) < 34;
        });
        if (underBridge) continue;
        c.draw_line({p.x + off - w * 0.3f, p.y}, {p.x + off + w * 0.3f, p.y}, 2.5f, Color{240, 248, 255, A(150 * (1 - f * 0.4f))});
    }
}

void Path(Canvas& c) {
    const auto line = PathLine();
    // A trodden earth path: a soft dark edge, the sandy track, and a lighter middle.
    c.stroke_polyline(line, 40, Color{40, 70, 60, 50});
    c.stroke_polyline(line, 30, Color{196, 170, 134, 235});
    c.stroke_polyline(line, 16, Color{228, 206, 166, 200});
    // Pebbles along the way.
    for (std::size_t i = 3; i < line.size(); i += 5) {
        const Vec2 p = line[i];
        const float s = 2.5f + art::hash01(static_cast<std::uint32_t>(i) + 500) * 2.5f;
        c.fill_circle({p.x + (art::hash01(static_cast<std::uint32_t>(i) + 510) - 0.5f) * 18, p.y + (art::hash01(static_cast<std::uint32_t>(i) + 520) - 0.5f) * 8}, s,
                      Color{200, 180, 150, 200});
    }
}

// Where the path meets the river it crosses on a little wooden bridge.
void Bridge(Canvas& c) {
    const auto river = RiverLine();
    const auto path = PathLine();
    // Finds the nearest river point and gives the half width there, or -1 when `p` lies more than
    // 14 units beyond it. At river point 30 the half width is about 44.4, so a path point up to
    // 58.4 away counts as on the bridge.
    auto riverHalfWidth = [&](Vec2 p) {
        float best = 1e9f, half = 0;
        for (std::size_t i = 0; i < river.size(); ++i) {
            const float dx = river[i].x - p.x, dy = river[i].y - p.y, d = dx * dx + dy * dy;
            if (d < best) best = d, half = 10 + 70 * (i / float(river.size()));
        }
        return std::sqrt(best) < half + 14 ? half : -1.0f;
    };
    // The points found are joined into a single line in path order, so this suits a path that
    // crosses the river once. A second crossing would be linked to the first by one long deck.
    std::vector<Vec2> deck;
    for (const Vec2& p : path)
        if (riverHalfWidth(p) > 0) deck.push_back(p);
    // Fewer than two points make no line, and the rails below read the first and last of them.
    if (deck.size() < 2) return;
    const Color wood{150, 104, 80, 255}, light{196, 150, 112, 255};
    c.stroke_polyline(deck, 40, Color{40, 30, 40, 60});
    c.stroke_polyline(deck, 32, wood);
    for (std::size_t i = 0; i + 1 < deck.size(); ++i) {
        const Vec2 a = deck[i], b = deck[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // Points this close together give no reliable direction, and dividing by a length of zero
        // would spoil the plank.
        if (len < 1) continue;
        // A perpendicular 16 long, half the deck's width of 32, so planks run from edge to edge.
        // From (0, 0) to (10, 0) the plank goes from (5, -16) to (5, 16).
        const Vec2 n{-dy / len * 16, dx / len * 16};
        const Vec2 m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        c.draw_line({m.x - n.x, m.y - n.y}, {m.x + n.x, m.y + n.y}, 3, light);
    }
    // Rails on both sides.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> rail;
        for (std::size_t i = 0; i < deck.size(); ++i) {
            // The direction comes from the neighbours on both sides, which keeps the rail smooth
            // in a bend; at the ends the point itself stands in for the missing one.
            const Vec2 a = deck[i == 0 ? 0 : i - 1], b = deck[std::min(i + 1, deck.size() - 1)];
            const float dx = b.x - a.x, dy = b.y - a.y, len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
            // Set 18 to either side, just outside the deck, and raised by 8. On a level stretch
            // running right the rails lie 26 above and 10 below the middle line.
            rail.push_back({deck[i].x - dy / len * 18 * side, deck[i].y + dx / len * 18 * side - 8});
        }
        c.stroke_polyline(rail, 4, Color{110, 74, 64, 255});
        for (const Vec2& p : {rail.front(), rail.back()}) c.draw_line(p, {p.x, p.y + 12}, 5, Color{110, 74, 64, 255});
    }
}

// Flowers (still) and grass tufts swaying in the wind, denser near the viewer.
void Meadow(Canvas& c, float time, bool flowers) {
    const Color petals[] = {{255, 214, 226, 230}, {255, 240, 200, 230}, {214, 210, 255, 230}, {255, 255, 255, 220}};
    for (int i = 0; i < 150; ++i) {
        // The power of 0.7 pushes the plants towards the viewer: a hash of 0.5 gives y of about
        // 880, where an even spread would give 820.
        const float y = 560 + std::pow(art::hash01(i + 700), 0.7f) * 520;
        const float x = art::hash01(i + 800) * 1920;
        // A straight band from x = 1130 to 1370 stands in for the river's curve. If RiverLine
        // moves, this band has to be moved by hand.
        if (std::abs(x - 1250) < 120 && y > 600) continue;  // not in the river
        const float s = 1.5f + (y - 560) / 520 * 3.5f;
        // Both kinds share one series of places. Every third index is a flower and the rest are
        // grass, so the still and the live call divide the 150 between them without drawing one
        // twice.
        if ((i % 3 == 0) != flowers) continue;
        if (flowers) {
            c.fill_circle({x, y}, s, petals[i % 4]);
            c.fill_circle({x, y}, s * 0.4f, Color{255, 210, 120, 230});
        } else {
            // The sway grows with the size `s`, and the index shifts its phase so that the tufts
            // do not bend as one.
            const float sway = std::sin(Slow(time) * 1.1f + i) * s * 0.6f;
            c.draw_line({x, y}, {x - s + sway, y - s * 3}, 1.5f, Color{60, 120, 100, 160});
            c.draw_line({x, y}, {x + s + sway, y - s * 2.6f}, 1.5f, Color{70, 130, 104, 160});
        }
    }
}

void Trees(Canvas& c) {
    struct T { float x, y, h; bool pine; };
    const T trees[] = {{90, 560, 120, true},   {150, 590, 90, true},   {470, 520, 80, true},  {820, 500, 70, true},
                       {900, 520, 60, false},  {1500, 640, 90, false}, {1560, 700, 120, true}, {1760, 600, 110, true},
                       {1840, 660, 140, true}, {60, 760, 150, false},  {1860, 880, 170, true}, {760, 880, 90, false},
                       {1110, 930, 110, false}, {1700, 980, 150, false}, {420, 1000, 120, true}, {1020, 560, 60, true}};
    for (const T& t : trees) {
        // Turns the height on the screen into distance: about 0.03 for a tree at y = 500 and 0.87
        // at y = 1000. Far trees take the pale, bluish pair of colours and near ones the deep
        // green.
        const float depth = (t.y - 480) / 600;
        const Color dark = engine::ui::mix({64, 98, 120, 255}, {24, 70, 70, 255}, depth);
        const Color light = engine::ui::mix({120, 150, 160, 255}, {86, 150, 110, 255}, depth);
        c.fill_ellipse({t.x - t.h * 0.35f, t.y - t.h * 0.05f, t.h * 0.7f, t.h * 0.12f}, Color{14, 30, 40, 50});
        if (t.pine) Pine(c, {t.x, t.y}, t.h, dark, light);
        else RoundTree(c, {t.x, t.y}, t.h, dark, light);
    }
}

void Fireflies(Canvas& c, float time) {
    for (int i = 0; i < 18; ++i) {
        const float bx = art::hash01(i + 900) * 1920, by = 600 + art::hash01(i + 950) * 420;
        // Each firefly circles its own home within 40 units across and 26 up or down. The time is
        // not put through Slow here, so the drift stays smooth.
        const Vec2 p{bx + std::sin(time * 0.4f + i * 1.7f) * 40, by + std::cos(time * 0.33f + i) * 26};
        const float glow = 0.5f + 0.5f * std::sin(time * 2.1f + i * 2.3f);
        c.draw_glow(p, 16, Color{255, 240, 170, A(120 * glow)}, Blend::Additive);
        c.fill_circle(p, 2.2f, Color{255, 250, 220, A(200 * glow)});
    }
}

void Vignette(Canvas& c, Rect area) {
    // Darkens the lower edge and both sides, each band starting at alpha 0 on its inner side so
    // that no border shows. The top is left as it is.
    c.fill_rect({area.x, area.y + area.h - 160, area.w, 160}, Paint::vertical({10, 16, 34, 0}, {10, 16, 34, 90}));
    c.fill_rect({area.x, area.y, 200, area.h}, Paint::horizontal({10, 16, 34, 60}, {10, 16, 34, 0}));
    c.fill_rect({area.x + area.w - 200, area.y, 200, area.h}, Paint::horizontal({10, 16, 34, 0}, {10, 16, 34, 60}));
}

Sprite Make(const char* name, Sprite::Draw draw) {
    Sprite s;
    s.name = name;
    s.draw = std::move(draw);
    return s;
}

}  // namespace

void MapArt::Landscape(Canvas& c, Rect area, float time) {
    // The still part fills the whole area and would cover the live one, so it goes first. A caller
    // that keeps the still picture can repaint the live part alone.
    LandscapeStill(c, area);
    LandscapeLive(c, area, time);
}

void MapArt::LandscapeLive(Canvas& c, Rect area, float time) {
    c.push_clip(area);
    Stars(c, {area.x, area.y, area.w, 300}, time);
    Glints(c, time);
    // Grass only; the flowers belong to LandscapeStill, which makes the matching call with `true`.
    Meadow(c, time, false);
    Fireflies(c, time);
    c.pop_clip();
}

void MapArt::LandscapeStill(Canvas& c, Rect area) {
    c.push_clip(area);
    const float w = area.w;
    // Twilight sky: deep blue above, violet, a warm band at the horizon.
    // Each band reaches a little under the one above, which is drawn after it: where a small
    // window puts an edge inside a pixel row, that row is one band over the other rather than
    // two part-covered edges over the dark background.
    c.fill_rect(area, Color{236, 170, 170, 255});
    // The colours meet at both ends: this band begins with the one the band above ends in, and
    // ends at y = 460 in the colour of the fill behind it.
    c.fill_rect({area.x, area.y + 258, w, 202}, Paint::vertical({70, 66, 138, 255}, {236, 170, 170, 255}));
    c.fill_rect({area.x, area.y, w, 260}, Paint::vertical({20, 26, 66, 255}, {70, 66, 138, 255}));
    // The moon with its halo.
    c.draw_glow(kMoon, 230, Color{230, 220, 255, 60}, Blend::Additive);
    c.fill_circle(kMoon, 46, Paint::vertical({255, 252, 240, 255}, {236, 230, 250, 255}));
    c.fill_circle({1180, 130}, 40, Color{230, 226, 250, 90});
    Mountains(c, w);
    // Meadows, far to near.
    c.fill_polygon(Ridge(0, w, 520, 90, 0.6f, 1080), Paint::vertical({116, 150, 168, 255}, {96, 140, 140, 255}));
    // Each meadow is painted over the foot of the one behind it, and its line lies lower: 430 to
    // 511 for the first, 510 to 609 here and 680 to 788 for the nearest. The phases differ so that
    // the ridges do not run parallel.
    c.fill_polygon(Ridge(0, w, 620, 110, 2.2f, 1080), Paint::vertical({110, 164, 142, 255}, {84, 144, 122, 255}));
    c.fill_polygon(Ridge(0, w, 800, 120, 4.1f, 1080), Paint::vertical({112, 176, 132, 255}, {70, 140, 110, 255}));
    River(c);
    // The Shrine's hill.
    c.fill_ellipse({1380, 402, 560, 330}, Paint::vertical({128, 180, 152, 255}, {104, 160, 132, 255}));
    c.fill_ellipse({1450, 416, 380, 60}, Color{170, 214, 176, 60});
    // Soft strokes on the meadows, as if laid in with a brush.
    for (int i = 0; i < 40; ++i) {
        const float x = art::hash01(i + 1200) * w, y = 560 + art::hash01(i + 1250) * 480;
        const float len = 30 + art::hash01(i + 1300) * 60;
        c.draw_line({x, y}, {x + len, y - len * 0.08f}, 3, Color{170, 220, 170, 40});
    }
    Path(c);
    // Has to follow both the river and the path, since the deck covers the water and the track.
    // The trees come after it so that they stand in front.
    Bridge(c);
    Trees(c);
    // The flowers do not read the time, so 0 will do.
    Meadow(c, 0, true);
    Vignette(c, area);
    c.pop_clip();
}

Sprite MapArt::OracleStone() { return Make("OracleStone", DrawOracleStone); }
Sprite MapArt::Forest() { return Make("DojoForest", DrawForest); }
Sprite MapArt::Journal() { return Make("Journal", DrawJournal); }
Sprite MapArt::Easel() { return Make("PaintingEasel", DrawEasel); }

Sprite MapArt::Shrine(int level) {
    // Out-of-range levels are pulled in, 0 to 1 and 7 to 3, which also keeps the index into kNames
    // between 0 and 2.
    const int l = std::clamp(level, 1, 3);
    static const char* const kNames[] = {"Shrine1", "Shrine2", "Shrine3"};
    // The level is captured by value because the sprite is drawn long after this call has
    // returned, and the draw signature has no place for it.
    return Make(kNames[l - 1], [l](Canvas& c, Rect r, double t) { DrawShrine(c, r, t, l); });
}

// Lowest level first, so level 1 is at index 0.
std::array<Sprite, 3> MapArt::ShrineLevels() { return {Shrine(1), Shrine(2), Shrine(3)}; }

Sprite MapArt::Speaker() {
    return Make("Speaker", [](Canvas& c, Rect r, double) {
        const Color ink{248, 240, 228, 255};
        const Vec2 body[] = {P(r, 0.2f, 0.4f), P(r, 0.36f, 0.4f), P(r, 0.56f, 0.22f), P(r, 0.56f, 0.78f), P(r, 0.36f, 0.6f), P(r, 0.2f, 0.6f)};
        c.fill_polygon(body, ink);
        // Two sound waves with radii of 0.14 and 0.26 of the shorter side, centred on the mouth of
        // the horn at u = 0.56. Each arc has 13 points from -45 to 45 degrees, 7.5 degrees apart.
        for (int i = 0; i < 2; ++i) {
            std::vector<Vec2> arc;
            const float rad = S(r) * (0.14f + i * 0.12f);
            for (int k = 0; k <= 12; ++k) {
                const float a = (-45 + 90 * k / 12.0f) * kPi / 180;
                arc.push_back({P(r, 0.56f, 0.5f).x + std::cos(a) * rad, P(r, 0, 0.5f).y + std::sin(a) * rad});
            }
            c.stroke_polyline(arc, S(r) * 0.06f, ink);
        }
    });
}

Sprite MapArt::MutedMark() {
    return Make("Muted", [](Canvas& c, Rect r, double) {
        // The same stroke twice: the wider dark one underneath leaves a rim of 0.02 on each side,
        // which sets the red bar off from whatever lies below it.
        c.draw_line(P(r, 0.18f, 0.18f), P(r, 0.82f, 0.82f), S(r) * 0.1f, Color{40, 30, 50, 200});
        c.draw_line(P(r, 0.18f, 0.18f), P(r, 0.82f, 0.82f), S(r) * 0.06f, Color{238, 120, 112, 255});
    });
}

Sprite MapArt::Door() {
    return Make("Door", [](Canvas& c, Rect r, double) {
        const Color ink{248, 240, 228, 255};
        c.stroke_rect({P(r, 0.2f, 0.14f).x, P(r, 0, 0.14f).y, r.w * 0.4f, r.h * 0.72f}, S(r) * 0.07f, ink);
        // Starts inside the frame, whose right side is at 0.6, and runs out to 0.9, so the arrow
        // crosses the doorway.
        c.draw_line(P(r, 0.5f, 0.5f), P(r, 0.9f, 0.5f), S(r) * 0.08f, ink);
        const Vec2 head[] = {P(r, 0.94f, 0.5f), P(r, 0.76f, 0.34f), P(r, 0.76f, 0.66f)};
        c.fill_polygon(head, ink);
    });
}

Sprite MapArt::Gear() {
    return Make("Gear", [](Canvas& c, Rect r, double) {
        const Color ink{248, 240, 228, 255};
        const Vec2 m = P(r, 0.5f, 0.5f);
        std::vector<Vec2> teeth;
        for (int i = 0; i < 32; ++i) {
            const float a = i / 32.0f * 2 * kPi;
            // `i / 2` puts the points in pairs: 0 and 1 on the outer radius, 2 and 3 on the inner,
            // and so on. The 32 points therefore make 8 teeth with flat tops.
            const float rad = S(r) * ((i / 2) % 2 == 0 ? 0.42f : 0.32f);
            teeth.push_back({m.x + std::cos(a) * rad, m.y + std::sin(a) * rad});
        }
        c.fill_polygon(teeth, ink);
        // The hub is painted, not cut out, so it keeps this blue on any background.
        c.fill_circle(m, S(r) * 0.14f, Color{56, 72, 118, 255});
    });
}

void MapArt::Plate(Canvas& c, Rect r) {
    // A radius of half the height rounds the ends into half circles. The shadow lies 4 units lower
    // and is painted first, so just its lower rim shows clearly.
    c.fill_rounded_rect({r.x, r.y + 4, r.w, r.h}, r.h / 2, Color{10, 16, 34, 70});
    c.fill_rounded_rect(r, r.h / 2, Paint::vertical({40, 52, 92, 220}, {27, 36, 70, 220}));
    c.stroke_rounded_rect(r, r.h / 2, 1.5f, Color{255, 222, 174, 90});
}
