/*
 * Draws the journal's pictures from shapes, with no image files. Positions are fractions of the
 * target rect, turned into points by P, while S gives radii and line widths from the shorter side
 * so that circles stay round. Each category function paints Badge first and its sign on top;
 * Category pairs such a function with a name in a Sprite. Later shapes cover earlier ones, so the
 * order of the calls is part of each picture.
 */
#include "journal/JournalArt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/effects/Backdrop.hpp"

using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;
using engine::ui::Sprite;

namespace {

constexpr float kPi = 3.14159265f;

// Fractions to canvas points, with v growing downwards: in a 200 by 100 rect at the origin, (0.5,
// 0.25) is (100, 25).
Vec2 P(Rect r, float u, float v) {
    return {r.x + u * r.w, r.y + v * r.h};
}
float S(Rect r) {
    return std::min(r.w, r.h);
}

// The sprite keeps the function, not pixels, so one picture can be drawn into rects of different
// sizes.
Sprite Make(const char* name, Sprite::Draw draw) {
    Sprite s;
    s.name = name;
    s.draw = std::move(draw);
    return s;
}

const Color kInk{248, 240, 228, 255};

// The round badge every category picture sits in, tinted per category.
void Badge(Canvas& c, Rect r, Color top, Color bottom) {
    const Vec2 centre = P(r, 0.5f, 0.5f);
    const float rad = S(r) * 0.48f;
    // In a 100-unit square the disc's radius is 48 and the glow's is 60, so the glow spills a
    // little past the rect.
    c.draw_glow(centre, rad * 1.25f, {top.r, top.g, top.b, 60});
    c.fill_circle(centre, rad, Paint::vertical(top, bottom));
    c.stroke_circle(centre, rad, 2, {255, 255, 255, 60});
}

// Traces the heart curve in 48 steps. The curve is 32 units wide and y is subtracted because the
// canvas grows downwards. With size 34 the notch lies 5 above `centre` and the tip 17 below it.
void Heart(Canvas& c, Vec2 centre, float size, Color color) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 48; ++i) {
        const float t = i / 48.0f * 2 * kPi;
        const float x = 16 * std::pow(std::sin(t), 3);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({centre.x + x * size / 34, centre.y - y * size / 34});
    }
    c.fill_polygon(pts, color);
}

void Relationships(Canvas& c, Rect r, double) {
    Badge(c, r, {238, 128, 140, 255}, {196, 82, 110, 255});
    const float s = S(r);
    Heart(c, P(r, 0.4f, 0.47f), s * 0.34f, {255, 226, 230, 255});
    // Drawn second, so the smaller heart overlaps the first.
    Heart(c, P(r, 0.6f, 0.55f), s * 0.3f, kInk);
}

void Career(Canvas& c, Rect r, double) {
    Badge(c, r, {120, 156, 228, 255}, {72, 100, 176, 255});
    const Rect bag{r.x + r.w * 0.26f, r.y + r.h * 0.38f, r.w * 0.48f, r.h * 0.32f};
    // The handle reaches down to 0.44 of the height and the bag starts at 0.38, so the bag, drawn
    // next, hides the handle's lower edge.
    c.stroke_rounded_rect({r.x + r.w * 0.4f, r.y + r.h * 0.3f, r.w * 0.2f, r.h * 0.14f},
                          S(r) * 0.04f, S(r) * 0.035f, kInk);
    c.fill_rounded_rect(bag, S(r) * 0.05f, kInk);
    c.fill_rect({bag.x, bag.y + bag.h * 0.42f, bag.w, bag.h * 0.1f}, Color{72, 100, 176, 200});
}

void Finances(Canvas& c, Rect r, double) {
    Badge(c, r, {236, 196, 96, 255}, {206, 148, 58, 255});
    for (int i = 0; i < 3; ++i) {
        // Stacked from the bottom: the coins start at 0.56, 0.46 and 0.36 of the height. Each is
        // 0.14 high, so an upper coin covers 0.04 of the one below.
        const Rect coin{r.x + r.w * 0.3f, r.y + r.h * (0.56f - i * 0.1f), r.w * 0.4f, r.h * 0.14f};
        c.fill_ellipse(coin, Color{255, 236, 170, 255});
        c.fill_ellipse(
            {coin.x + coin.w * 0.12f, coin.y + coin.h * 0.15f, coin.w * 0.76f, coin.h * 0.6f},
            Color{236, 196, 110, 255});
    }
}

void Health(Canvas& c, Rect r, double) {
    Badge(c, r, {118, 206, 162, 255}, {62, 156, 120, 255});
    // A leaf with its vein.
    std::vector<Vec2> leaf;
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f;
        leaf.push_back({r.x + r.w * (0.3f + 0.4f * t),
                        r.y + r.h * (0.7f - 0.4f * t - 0.16f * std::sin(t * kPi))});
    }
    // The second edge runs backwards so the outline closes without crossing itself. Halfway along,
    // the two edges are at 0.34 and 0.66 of the height, 0.16 either side of the vein.
    for (int i = 24; i >= 0; --i) {
        const float t = i / 24.0f;
        leaf.push_back({r.x + r.w * (0.3f + 0.4f * t),
                        r.y + r.h * (0.7f - 0.4f * t + 0.16f * std::sin(t * kPi))});
    }
    c.fill_polygon(leaf, kInk);
    c.draw_line(P(r, 0.3f, 0.7f), P(r, 0.7f, 0.3f), S(r) * 0.025f, Color{62, 156, 120, 255});
}

void Family(Canvas& c, Rect r, double) {
    Badge(c, r, {186, 146, 226, 255}, {130, 96, 186, 255});
    // Each row is a head's centre and radius as fractions. The body follows from the radius: 0.075
    // gives a width of 0.165 and a height of 0.195, starting 0.03 below the head.
    const float heads[3][3] = {
        {0.34f, 0.42f, 0.075f}, {0.66f, 0.42f, 0.075f}, {0.5f, 0.52f, 0.06f}};
    for (const auto& h : heads) {
        c.fill_circle(P(r, h[0], h[1]), S(r) * h[2], kInk);
        const float w = h[2] * 2.2f;
        c.fill_rounded_rect({r.x + r.w * (h[0] - w / 2), r.y + r.h * (h[1] + h[2] + 0.03f), r.w * w,
                             r.h * (h[2] * 2.6f)},
                            S(r) * h[2], kInk);
    }
}

void Other(Canvas& c, Rect r, double) {
    Badge(c, r, {120, 196, 222, 255}, {70, 140, 180, 255});
    std::vector<Vec2> star;
    // Ten points, 36 degrees apart from straight up, alternate between the outer and inner radius
    // to make five tips.
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5;
        const float rad = S(r) * (i % 2 == 0 ? 0.26f : 0.11f);
        star.push_back({r.x + r.w / 2 + std::cos(a) * rad, r.y + r.h / 2 + std::sin(a) * rad});
    }
    c.fill_polygon(star, kInk);
}

}  // namespace

void JournalArt::Study(Canvas& c, Rect area, float time) {
    art::Backdrop::draw(c, art::Mood::Night, area, area.y + area.h * 0.82f, time);
    // The lamp's warm pool of light over the desk.
    c.draw_glow({area.x + area.w * 0.5f, area.y + area.h * 0.92f}, area.w * 0.42f,
                Color{255, 200, 130, 70}, engine::render::Blend::Additive);
    // The desk is opaque and painted after the glow, so the light shows only above the desk's top
    // edge.
    c.fill_rect({area.x, area.y + area.h * 0.86f, area.w, area.h * 0.14f},
                Paint::vertical(Color{70, 48, 44, 255}, Color{40, 26, 28, 255}));
    c.fill_rect({area.x, area.y + area.h * 0.86f, area.w, 4}, Color{140, 96, 72, 160});
}

Sprite JournalArt::Category(int index) {
    static const char* const kNames[] = {"CategoryRelationships", "CategoryCareer",
                                         "CategoryFinances",      "CategoryHealth",
                                         "CategoryFamily",        "CategoryOther"};
    static const Sprite::Draw kDraws[] = {Relationships, Career, Finances, Health, Family, Other};
    // Keeps both table reads in range: -1 draws Relationships and 9 draws Other. The upper bound
    // must follow the tables if they grow.
    const int i = std::clamp(index, 0, 5);
    return Make(kNames[i], kDraws[i]);
}

std::array<Sprite, 6> JournalArt::Categories() {
    return {Category(0), Category(1), Category(2), Category(3), Category(4), Category(5)};
}

void JournalArt::Face(Canvas& c, Rect r, float mood) {
    // The colour sums below rely on this range: mood 1 gives at most 250, which fits a byte, while
    // an unclamped 2 would give 350.
    mood = std::clamp(mood, 0.0f, 1.0f);
    const Vec2 centre = P(r, 0.5f, 0.5f);
    const float rad = S(r) * 0.46f;
    const Color top{static_cast<std::uint8_t>(150 + 100 * mood),
                    static_cast<std::uint8_t>(160 + 50 * mood), 200, 255};
    c.draw_glow(centre, rad * 1.4f, {255, 214, 150, static_cast<std::uint8_t>(30 + 60 * mood)});
    c.fill_circle(
        centre, rad,
        Paint::vertical(top, Color{static_cast<std::uint8_t>(110 + 120 * mood), 130, 170, 255}));
    const Color ink{40, 36, 60, 255};
    c.fill_circle(P(r, 0.36f, 0.42f), S(r) * 0.05f, ink);
    c.fill_circle(P(r, 0.64f, 0.42f), S(r) * 0.05f, ink);
    std::vector<Vec2> mouth;
    // Positive values push the middle of the mouth down into a smile. Mood 0 puts it at 0.52 of
    // the height, a frown; 0.5 leaves it flat at 0.64; 1 puts it at 0.76.
    const float bend = (mood - 0.5f) * 0.24f;
    for (int i = 0; i <= 16; ++i) {
        const float t = i / 16.0f;
        mouth.push_back(
            {r.x + r.w * (0.32f + 0.36f * t), r.y + r.h * (0.64f + bend * std::sin(t * kPi))});
    }
    c.stroke_polyline(mouth, S(r) * 0.04f, ink);
}

void JournalArt::Paper(Canvas& c, Rect r, bool lined) {
    // The shadow goes first, shifted by 6 and 10, so only its right and lower rim shows beside the
    // sheet.
    c.fill_rounded_rect({r.x + 6, r.y + 10, r.w, r.h}, 16, Color{0, 0, 0, 60});
    c.fill_rounded_rect(r, 16,
                        Paint::vertical(Color{252, 244, 228, 255}, Color{240, 228, 206, 255}));
    if (!lined) return;
    // Rules start 70 below the top and stop short of the last 20 units: a sheet 300 high gets
    // five, at 70, 122, 174, 226 and 278.
    for (float y = r.y + 70; y < r.y + r.h - 20; y += 52)
        c.fill_rect({r.x + 30, y, r.w - 60, 2}, Color{170, 180, 210, 90});
    c.fill_rect({r.x + 90, r.y + 12, 2, r.h - 24}, Color{230, 140, 140, 90});
}

Sprite JournalArt::MapSign() {
    return Make("MapSign", [](Canvas& c, Rect r, double) {
        const Color ink{248, 240, 228, 255};
        const Vec2 fold[] = {P(r, 0.16f, 0.28f), P(r, 0.38f, 0.2f),  P(r, 0.62f, 0.28f),
                             P(r, 0.84f, 0.2f),  P(r, 0.84f, 0.72f), P(r, 0.62f, 0.8f),
                             P(r, 0.38f, 0.72f), P(r, 0.16f, 0.8f)};
        // The last argument closes the outline, joining the eighth point to the first.
        c.stroke_polyline(fold, S(r) * 0.06f, ink, true);
        // The two creases join the outline's upper and lower corners at 0.38 and 0.62 of the
        // width, so they must move with those points.
        c.draw_line(P(r, 0.38f, 0.2f), P(r, 0.38f, 0.72f), S(r) * 0.05f, ink);
        c.draw_line(P(r, 0.62f, 0.28f), P(r, 0.62f, 0.8f), S(r) * 0.05f, ink);
    });
}
