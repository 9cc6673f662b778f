// The software painter's glows against the per-pixel rule written out plainly: whichever way a
// row is worked through (four pixels at a time or one by one), each pixel must get these bytes.
// Shaded triangles painted whole against the same painted in narrow strips, which moves every
// pixel between the wide loop and the one-pixel loop. And every kind of call painted in bands on
// several threads against the same call on one.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/BandPool.hpp"
#include "engine/render/SoftRaster.hpp"

using engine::render::Transform2D;

namespace {

struct Surface {
    explicit Surface(int w = 97, int h = 61) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    Surface(const Surface&) = delete;
    SDL_Surface* s;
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

// Shaded triangles (a colour per corner, blended or added, see-through or partly opaque) over
// a speckled target, painted whole and painted again in columns a few pixels wide: a pixel's
// bytes must not depend on where its row's span starts.
TEST(SoftRasterShading, APixelGetsTheSameBytesWhereverItsSpanIsCut) {
    constexpr int kW = 160, kH = 90;
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto byte = [&] { return static_cast<std::uint8_t>(rng() >> 24); };
    for (int trial = 0; trial < 24; ++trial) {
        std::vector<SDL_Vertex> vertices(3 * 4);
        std::vector<int> indices(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // Every third trial opaque at some corners, so spans hold alpha 255 next to less.
            const std::uint8_t a = trial % 3 == 0 && i % 2 == 0 ? 255 : byte();
            vertices[i] = {{uniform(-20, kW + 20), uniform(-20, kH + 20)}, {byte(), byte(), byte(), a}, {0, 0}};
            indices[i] = static_cast<int>(i);
        }
        const bool additive = trial % 2 == 1;
        const SDL_Rect clip{0, 0, kW, kH};
        Surface whole(kW, kH), strips(kW, kH);
        Speckle(whole);
        Speckle(strips);
        engine::render::soft_raster(whole.s, clip, clip, vertices.data(), indices.data(), static_cast<int>(indices.size()),
                                    additive);
        for (int x = 0, w = 1; x < kW; x += w, w = 1 + (w * 5 + trial) % 11)
            engine::render::soft_raster(strips.s, clip, {x, 0, std::min(w, kW - x), kH}, vertices.data(), indices.data(),
                                        static_cast<int>(indices.size()), additive);
        int wrong = 0;
        for (int y = 0; y < kH; ++y) wrong += std::memcmp(whole.at(0, y), strips.at(0, y), kW * 4) != 0;
        EXPECT_EQ(wrong, 0) << "trial " << trial << (additive ? ", added" : ", blended");
    }
}

// Random large triangles (flat, shaded, see-through, added, textured) and glows, each painted
// over a random cut of the target once on one thread and once in bands on every thread there
// is: the bytes must be the same.
TEST(SoftRasterBands, PaintingInBandsGivesTheBytesOfPaintingOnOneThread) {
    auto& pool = engine::render::BandPool::shared();
    const int threads = engine::render::BandPool::hardware_threads();
    const std::uint64_t runs_before = pool.parallel_runs();
    constexpr int kW = 640, kH = 400;
    std::mt19937 rng(20261224);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto byte = [&] { return static_cast<std::uint8_t>(rng() >> 24); };
    std::vector<std::uint8_t> picture(64 * 48 * 4);
    for (auto& b : picture) b = byte();
    std::vector<float> fade(4096);
    for (std::size_t i = 0; i < fade.size(); ++i) fade[i] = 1 - std::sqrt((i + 0.5f) / fade.size());

    int differing_calls = 0;
    for (int trial = 0; trial < 90; ++trial) {
        const SDL_Rect clip{static_cast<int>(uniform(-20, 100)), static_cast<int>(uniform(-20, 100)),
                            static_cast<int>(uniform(300, 700)), static_cast<int>(uniform(200, 450))};
        const SDL_Rect write{static_cast<int>(uniform(0, 200)), static_cast<int>(uniform(0, 150)),
                             static_cast<int>(uniform(100, 640)), static_cast<int>(uniform(60, 400))};
        std::vector<SDL_Vertex> vertices(3 * 6);
        std::vector<int> indices(vertices.size());
        const bool flat = trial % 3 == 0;
        const SDL_Color one{byte(), byte(), byte(), static_cast<std::uint8_t>(trial % 2 ? 255 : byte())};
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const SDL_Color c = flat ? one : SDL_Color{byte(), byte(), byte(), byte()};
            vertices[i] = {{uniform(-80, kW + 80), uniform(-80, kH + 80)}, c, {uniform(-0.2f, 1.2f), uniform(-0.2f, 1.2f)}};
            indices[i] = static_cast<int>(i);
        }
        const bool additive = trial % 4 == 1;
        const Transform2D to_unit = (Transform2D::translation({uniform(0, kW), uniform(0, kH)}) *
                                     Transform2D::rotation(uniform(0, 90)) * Transform2D::scaling(uniform(40, 300), uniform(40, 300)))
                                        .inverse();
        auto paint = [&](const Surface& t) {
            switch (trial % 3) {
                case 0:
                case 1:
                    engine::render::soft_raster(t.s, clip, write, vertices.data(), indices.data(),
                                                static_cast<int>(indices.size()), additive);
                    break;
                default:
                    engine::render::soft_raster_textured(t.s, clip, write, vertices.data(), indices.data(),
                                                         static_cast<int>(indices.size()), picture.data(), 64, 48,
                                                         {3, 2, 58, 44});
            }
            engine::render::soft_raster_glow(t.s, clip, write, to_unit, one, fade, additive);
        };
        Surface serial(kW, kH), banded(kW, kH);
        Speckle(serial);
        Speckle(banded);
        pool.set_threads(1);
        paint(serial);
        pool.set_threads(threads);
        paint(banded);
        for (int y = 0; y < kH; ++y)
            if (std::memcmp(serial.at(0, y), banded.at(0, y), kW * 4) != 0) {
                ++differing_calls;
                ADD_FAILURE() << "trial " << trial << " differs first on row " << y;
                break;
            }
    }
    EXPECT_EQ(differing_calls, 0);
    // The calls were large enough to be cut, wherever there is more than one thread.
    if (threads > 1) EXPECT_GT(pool.parallel_runs(), runs_before + 90);
}

}  // namespace
