/*
 * Paints a night or dawn sky into a rectangle from plain canvas shapes, placing nearly everything
 * as a fraction of that rectangle. The still part goes down first and the moving stars or clouds
 * go over it, each under its own clip. Because the stars are drawn after the hills and moon, they
 * work out for themselves where those lie and skip the hidden spots, so the shared geometry has to
 * stay in step. Nothing is kept between calls: the star positions come from a fixed hash.
 */
#include "art/effects/Backdrop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art/effects/Hash.hpp"

namespace art {

using engine::render::Blend;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;

namespace {
// Builds the crest from 49 points, then adds the two bottom corners to close the shape. The sines
// keep the crest between 0.1 and 1.0 of lift above ground_y: with lift 86.4 and ground_y 500,
// between about 491 and 414.
void hill(engine::render::Canvas& c, Rect area, float ground_y, float lift, float phase, const Paint& paint) {
    std::vector<Vec2> pts;
    const int n = 48;
    for (int i = 0; i <= n; ++i) {
        const float u = i / float(n);
        const float x = area.x + u * area.w;
        const float y = ground_y - lift * (0.55f + 0.3f * std::sin(u * 5.2f + phase) + 0.15f * std::sin(u * 13 + phase * 2));
        pts.push_back({x, y});
    }
    pts.push_back({area.x + area.w, area.y + area.h});
    pts.push_back({area.x, area.y + area.h});
    c.fill_polygon(pts, paint);
}

// The top of the nearer night hill over x: the hill is drawn as a line through 49 points.
float HillTop(Rect area, float ground_y, float x) {
    // The lift of 0.16, the phase of 0.7 and the 48 steps repeat the first night hill in
    // draw_still; change them together, or stars will show over the hill or vanish above it.
    const float lift = area.h * 0.16f;
    auto at = [&](int i) {
        const float u = i / 48.0f;
        return ground_y - lift * (0.55f + 0.3f * std::sin(u * 5.2f + 0.7f) + 0.15f * std::sin(u * 13 + 0.7f * 2));
    };
    // An x outside the area takes the height at the nearer edge. Capping i at 47 keeps point i + 1
    // on the crest: at the right edge f is 48, i is 47, and the result is point 48 exactly.
    const float f = std::clamp((x - area.x) / area.w, 0.0f, 1.0f) * 48;
    const int i = std::min(static_cast<int>(f), 47);
    return at(i) + (at(i + 1) - at(i)) * (f - i);
}

// Shared by draw_still and Stars, so the gap in the stars stays where the moon is drawn.
Vec2 Moon(Rect area) { return {area.x + area.w * 0.82f, area.y + area.h * 0.2f}; }

// Stars twinkle slowly: their light is worked out a dozen times a second, which the eye cannot
// tell from every frame, so most frames leave the sky as it was.
constexpr float kTwinkleRate = 12;

void Stars(engine::render::Canvas& c, Rect area, float ground_y, float time) {
    // A time of 1.30 becomes 15 / 12 = 1.25, and holds until the next twelfth of a second.
    time = std::floor(time * kTwinkleRate) / kTwinkleRate;
    const Vec2 moon = Moon(area);
    for (int i = 0; i < 90; ++i) {
        // Three hash inputs per star give x, y and size, so no two stars share one. The 0.9 keeps
        // them in the upper nine tenths of the space above ground_y.
        const Vec2 p{area.x + art::hash01(i * 3) * area.w, area.y + art::hash01(i * 3 + 1) * (ground_y - area.y) * 0.9f};
        const float size = 1.2f + art::hash01(i * 3 + 2) * 2.2f;
        // They twinkle in front of the still sky: those the moon or the hill would hide are left out.
        const float reach = size * 3.5f;
        // The moon's radius, the star's glow and 2 to spare: in an area 540 high, a star of size 2
        // is left out within 29.7 + 7 + 2 = 38.7 of the moon's centre.
        if (std::hypot(p.x - moon.x, p.y - moon.y) < area.h * 0.055f + reach + 2) continue;
        bool hidden = false;
        // Tests the crest at five places across the glow, since a slope may cover one side only.
        // Size is at least 1.2, so the step is above zero and the loop ends.
        for (float dx = -reach; dx <= reach && !hidden; dx += reach / 2)
            hidden = p.y + reach + 2 >= HillTop(area, ground_y, p.x + dx);
        if (hidden) continue;
        // Runs from 0.1 to 1.0, which keeps the disc's alpha between about 169 and 250, inside
        // eight bits. Adding i sets the stars out of step with each other.
        const float tw = 0.55f + 0.45f * std::sin(time * (0.8f + art::hash01(i) * 1.5f) + i);
        c.draw_glow(p, size * 3.5f, {200, 220, 255, static_cast<std::uint8_t>(90 * tw)}, Blend::Additive);
        c.fill_circle(p, size * 0.55f, {235, 242, 255, static_cast<std::uint8_t>(160 + 90 * tw)});
    }
}

void Clouds(engine::render::Canvas& c, Rect area, float time) {
    // Soft clouds: overlapping puffs over a flat, rounded base.
    for (int i = 0; i < 3; ++i) {
        const float y = area.y + area.h * (0.24f + 0.1f * i);
        // Each cloud sways 10 units either way in about 63 seconds, and i shifts its phase so they
        // do not move together.
        const float x = area.x + area.w * (0.45f + 0.18f * i) + std::sin(time * 0.1f + i) * 10;
        const float w = area.w * 0.12f, h = area.h * 0.09f;
        const Color puff{238, 222, 236, 255};
        c.draw_glow({x + w * 0.5f, y}, w * 0.8f, {255, 236, 230, 40});
        c.fill_rounded_rect({x, y - h * 0.1f, w, h * 0.6f}, h * 0.3f, puff);
        c.fill_circle({x + w * 0.3f, y - h * 0.05f}, h * 0.45f, puff);
        c.fill_circle({x + w * 0.55f, y - h * 0.25f}, h * 0.6f, puff);
        c.fill_circle({x + w * 0.78f, y}, h * 0.38f, puff);
    }
}

}  // namespace

void Backdrop::draw(engine::render::Canvas& c, Mood mood, Rect area, float ground_y, float time) {
    draw_still(c, mood, area, ground_y);
    draw_live(c, mood, area, ground_y, time);
}

void Backdrop::draw_still(engine::render::Canvas& c, Mood mood, Rect area, float ground_y) {
    // The moon's glow is wider than its distance from the top edge, so without the clip it would
    // spill outside the area.
    c.push_clip(area);
    if (mood == Mood::Night) {
        c.fill_rect(area, Paint::vertical({14, 18, 48, 255}, {58, 52, 112, 255}));
        const Vec2 moon = Moon(area);
        c.draw_glow(moon, area.h * 0.32f, {150, 170, 255, 70}, Blend::Additive);
        c.fill_circle(moon, area.h * 0.055f, {246, 244, 232, 255});
        c.fill_circle(moon + Vec2{area.h * 0.022f, -area.h * 0.012f}, area.h * 0.047f, {224, 226, 238, 120});
        hill(c, area, ground_y, area.h * 0.16f, 0.7f, Paint::vertical({46, 48, 104, 255}, {30, 32, 74, 255}));
        hill(c, area, ground_y + area.h * 0.06f, area.h * 0.08f, 2.1f, Paint::vertical({34, 40, 88, 255}, {20, 24, 56, 255}));
    } else {
        c.fill_rect(area, Paint::vertical({120, 150, 214, 255}, {255, 196, 170, 255}));
        // The hills are drawn after the sun and hide most of it: its top is 0.13 of the height
        // above ground_y, the crest there about 0.11.
        const Vec2 sun{area.x + area.w * 0.25f, ground_y - area.h * 0.06f};
        c.draw_glow(sun, area.h * 0.5f, {255, 214, 160, 120}, Blend::Additive);
        c.fill_circle(sun, area.h * 0.07f, {255, 240, 208, 255});
        hill(c, area, ground_y, area.h * 0.15f, 0.4f, Paint::vertical({176, 142, 176, 255}, {130, 110, 150, 255}));
        hill(c, area, ground_y + area.h * 0.06f, area.h * 0.08f, 1.7f, Paint::vertical({128, 150, 140, 255}, {92, 116, 112, 255}));
    }
    c.pop_clip();
}

// Draw this after draw_still for the same mood, area and ground_y; the stars are left out to suit
// that picture.
void Backdrop::draw_live(engine::render::Canvas& c, Mood mood, Rect area, float ground_y, float time) {
    c.push_clip(area);
    if (mood == Mood::Night) Stars(c, area, ground_y, time);
    else Clouds(c, area, time);
    c.pop_clip();
}

}  // namespace art
