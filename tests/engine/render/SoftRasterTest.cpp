// The software painter's glows against the per-pixel rule written out plainly: whichever way a
// row is worked through (four pixels at a time or one by one), each pixel must get these bytes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/SoftRaster.hpp"

using engine::render::Transform2D;

namespace {

struct Surface {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 97, 61, 32, SDL_PIXELFORMAT_RGBA32);
    ~Surface() { SDL_FreeSurface(s); }
    std::uint8_t* at(int x, int y) const { return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

// A background with every byte different, so a blend that mixes up channels shows.
void Speckle(const Surface& t) {
    std::uint32_t h = 12345;
    for (int y = 0; y < t.s->h; ++y)
        for (int x = 0; x < t.s->w * 4; ++x) {
            h = h * 1664525u + 1013904223u;
            t.at(0, y)[x] = static_cast<std::uint8_t>(h >> 24);
        }
}

std::uint8_t Clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// The rule: the squared distance of the pixel's centre in the glow's units picks the fade's step.
void Reference(const Surface& t, const SDL_Rect& area, const Transform2D& to_unit, SDL_Color c,
               const std::vector<float>& fade, bool additive) {
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const auto u = to_unit.apply({x + 0.5f, y + 0.5f});
            const float q = u.x * u.x + u.y * u.y;
            if (q >= 1.0f) continue;
            const auto step = std::min(static_cast<std::size_t>(q * fade.size()), fade.size() - 1);
            const int a = Clamp8(c.a * fade[step]);
            if (a == 0) continue;
            std::uint8_t* d = t.at(x, y);
            const int rgb[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k)
                d[k] = additive ? static_cast<std::uint8_t>(std::min(255, d[k] + (rgb[k] * a + 127) / 255))
                                : static_cast<std::uint8_t>((rgb[k] * a + d[k] * (255 - a) + 127) / 255);
            if (!additive) d[3] = static_cast<std::uint8_t>((255 * a + d[3] * (255 - a) + 127) / 255);
        }
}

TEST(SoftRasterGlow, EveryPixelFollowsTheRuleWhateverTheShapeBlendOrCut) {
    std::vector<float> fade(4096);
    for (std::size_t i = 0; i < fade.size(); ++i) fade[i] = 1 - std::sqrt((i + 0.5f) / fade.size());
    struct Case {
        const char* what;
        Transform2D to_px;  // the unit disc onto pixels
        SDL_Color color;
        SDL_Rect write;
    };
    const Transform2D round = Transform2D::translation({48.3f, 30.7f}) * Transform2D::scaling(26.5f, 26.5f);
    const std::vector<Case> cases = {
        {"a round glow, whole", round, {255, 200, 120, 230}, {0, 0, 97, 61}},
        {"a round glow cut to odd widths", round, {90, 250, 180, 255}, {13, 5, 23, 40}},
        {"a squashed, turned glow", Transform2D::translation({40, 33}) * Transform2D::rotation(33) * Transform2D::scaling(44, 9),
         {250, 250, 250, 140}, {3, 0, 91, 61}},
        {"a small glow past the edge", Transform2D::translation({2.2f, 58.6f}) * Transform2D::scaling(6, 6), {255, 255, 255, 255},
         {0, 0, 97, 61}},
        {"a faint glow", round, {30, 60, 255, 9}, {0, 0, 97, 61}},
        // Large enough for the fade to be worked out up front.
        {"a large glow past every edge", Transform2D::translation({50.5f, 29.2f}) * Transform2D::scaling(70, 64),
         {200, 230, 255, 250}, {0, 0, 97, 61}},
        {"a large glow, cut", Transform2D::translation({50.5f, 29.2f}) * Transform2D::scaling(70, 64), {200, 230, 255, 250},
         {5, 3, 90, 57}},
    };
    for (const Case& c : cases)
        for (bool additive : {true, false}) {
            Surface painted, expected;
            Speckle(painted);
            Speckle(expected);
            const Transform2D to_unit = c.to_px.inverse();
            engine::render::soft_raster_glow(painted.s, {0, 0, 97, 61}, c.write, to_unit, c.color, fade, additive);
            Reference(expected, c.write, to_unit, c.color, fade, additive);
            int wrong = 0;
            for (int y = 0; y < 61; ++y)
                wrong += std::memcmp(painted.at(0, y), expected.at(0, y), 97 * 4) != 0;
            EXPECT_EQ(wrong, 0) << c.what << (additive ? ", added" : ", blended");
        }
}

}  // namespace
