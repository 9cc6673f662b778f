// The hand-made picture copy against SDL_BlitSurface itself, as the software renderer calls it
// for an upright texture copy (alpha blending, colour and alpha mods): random pictures over
// random targets, every mod the canvas uses, clipped on every side, byte for byte; and the
// same copy painted in bands on several threads.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/BandPool.hpp"
#include "engine/render/SoftBlit.hpp"

using namespace engine::render;

namespace {

struct Surface {
    Surface(int w, int h, std::uint32_t format) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    Surface(const Surface&) = delete;
    ~Surface() { SDL_FreeSurface(s); }
    SDL_Surface* s;
    std::uint8_t* row(int y) const { return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch; }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < s->h; ++y) out.insert(out.end(), row(y), row(y) + s->w * 4);
        return out;
    }
};

// Random bytes, with alpha often at 0 and 255 (glyph edges and insides) as well as between.
void Fill(const Surface& t, std::mt19937& rng, bool edge_alphas) {
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    for (int y = 0; y < t.s->h; ++y)
        for (int x = 0; x < t.s->w; ++x) {
            std::uint8_t* p = t.row(y) + x * 4;
            for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(byte(rng));
            if (edge_alphas && pick(rng) < 2) p[3] = pick(rng) == 0 ? 0 : 255;  // alpha is the top byte in both layouts
        }
}

void CopyPixels(const Surface& from, const Surface& to) {
    for (int y = 0; y < from.s->h; ++y) std::memcpy(to.row(y), from.row(y), static_cast<std::size_t>(from.s->w) * 4);
}

struct Case {
    SDL_Color mod;
    SDL_Rect src;
    SDL_Point at;
    SDL_Rect clip;
};

}  // namespace

TEST(SoftBlit, GivesSdlsBytesForEveryModAndClip) {
    std::mt19937 rng(7);
    const SDL_Color mods[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {40, 90, 200, 255}, {40, 90, 200, 77},
                              {0, 0, 0, 255},       {255, 255, 254, 255}, {12, 255, 255, 1},  {255, 255, 255, 0}};
    const Case places[] = {
        {{}, {0, 0, 40, 23}, {10, 8}, {0, 0, 97, 61}},      // whole picture inside
        {{}, {5, 3, 30, 17}, {-7, -4}, {0, 0, 97, 61}},     // off the top-left corner
        {{}, {0, 0, 40, 23}, {70, 50}, {0, 0, 97, 61}},     // off the bottom-right corner
        {{}, {2, 1, 38, 22}, {20, 10}, {25, 14, 13, 9}},    // cut to a small clip inside it
        {{}, {0, 0, 40, 23}, {0, 0}, {60, 40, 10, 10}},     // clip away from it
    };
    for (const std::uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        for (const SDL_Color mod : mods) {
            for (const Case& place : places) {
                SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " mod " << int(mod.r) << ","
                                                << int(mod.g) << "," << int(mod.b) << "," << int(mod.a) << " at "
                                                << place.at.x << "," << place.at.y);
                Surface picture(40, 23, format), ours(97, 61, SDL_PIXELFORMAT_RGBA32), sdl(97, 61, SDL_PIXELFORMAT_RGBA32);
                Fill(picture, rng, true);
                Fill(ours, rng, false);
                CopyPixels(ours, sdl);

                SDL_SetSurfaceBlendMode(picture.s, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(picture.s, mod.r, mod.g, mod.b);
                SDL_SetSurfaceAlphaMod(picture.s, mod.a);
                SDL_SetClipRect(sdl.s, &place.clip);
                SDL_Rect src = place.src, dst{place.at.x, place.at.y, src.w, src.h};
                ASSERT_EQ(SDL_BlitSurface(picture.s, &src, sdl.s, &dst), 0);

                soft_blit(ours.s, place.clip, {static_cast<const std::uint8_t*>(picture.s->pixels), picture.s->pitch, format},
                          place.src, place.at, mod);
                const auto a = ours.bytes(), b = sdl.bytes();
                for (std::size_t i = 0; i < a.size(); ++i)
                    if (a[i] != b[i]) {
                        const std::size_t px = i / 4 * 4;
                        ADD_FAILURE() << "first differing pixel " << px / 4 % 97 << "," << px / 4 / 97 << ": ours "
                                      << int(a[px]) << " " << int(a[px + 1]) << " " << int(a[px + 2]) << " " << int(a[px + 3])
                                      << ", SDL's " << int(b[px]) << " " << int(b[px + 1]) << " " << int(b[px + 2]) << " "
                                      << int(b[px + 3]);
                        break;
                    }
            }
        }
}

// Here, SDL's blitters and the copy by hand agree, so the canvas takes both layouts off SDL.
TEST(SoftBlit, TakesTheLayoutsOfTextAndPictures) {
    EXPECT_TRUE(soft_blit_takes(SDL_PIXELFORMAT_ARGB8888));  // rendered glyphs
    EXPECT_TRUE(soft_blit_takes(SDL_PIXELFORMAT_ABGR8888));  // pictures (RGBA bytes)
    EXPECT_FALSE(soft_blit_takes(SDL_PIXELFORMAT_RGB888));
}

TEST(SoftBlit, BandsGiveTheSameBytesAsOneCall) {
    std::mt19937 rng(11);
    Surface picture(300, 200, SDL_PIXELFORMAT_ARGB8888), one(320, 240, SDL_PIXELFORMAT_RGBA32), bands(320, 240, SDL_PIXELFORMAT_RGBA32);
    Fill(picture, rng, true);
    Fill(one, rng, false);
    CopyPixels(one, bands);
    const BlitSource source{static_cast<const std::uint8_t*>(picture.s->pixels), picture.s->pitch, SDL_PIXELFORMAT_ARGB8888};
    const SDL_Rect clip{3, 5, 310, 220};
    const SDL_Color mod{200, 100, 50, 180};
    soft_blit(one.s, clip, source, {0, 0, 300, 200}, {-4, 17}, mod);
    BandPool::shared().set_threads(4);
    const RowWork work = soft_blit_later(bands.s, clip, source, {0, 0, 300, 200}, {-4, 17}, mod, nullptr);
    ASSERT_TRUE(work.paint);
    EXPECT_EQ(work.first, 17);
    EXPECT_EQ(work.end, 217);
    paint_rows(work);
    BandPool::shared().set_threads(BandPool::hardware_threads());
    EXPECT_EQ(bands.bytes(), one.bytes());
}

// Every source pixel (its alpha and a channel) over every destination value, in spans that
// start on an odd pixel and end on a part of four, against the per-pixel formula.
TEST(SoftBlit, PremultipliedBlendMatchesItsFormulaForEveryValue) {
    std::vector<std::uint8_t> from(258 * 4), to(258 * 4), want;
    long wrong = 0;
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int colour = 0; colour < 256; colour += 3) {
            for (int i = 0; i < 258; ++i) {
                const int d = i % 256;
                const std::uint8_t s[4] = {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(255 - colour),
                                           static_cast<std::uint8_t>(colour * alpha / 255), static_cast<std::uint8_t>(alpha)};
                const std::uint8_t t[4] = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(255 - d),
                                           static_cast<std::uint8_t>(d ^ 0x5a), static_cast<std::uint8_t>(d)};
                std::memcpy(from.data() + i * 4, s, 4);
                std::memcpy(to.data() + i * 4, t, 4);
            }
            want = to;
            for (int i = 1; i < 256; ++i)
                for (int c = 0; c < 4; ++c) {
                    std::uint8_t& d = want[i * 4 + c];
                    d = static_cast<std::uint8_t>(std::min(255, from[i * 4 + c] + (d * (255 - alpha) + 127) / 255));
                }
            blend_premultiplied(to.data() + 4, from.data() + 4, 255);
            wrong += to != want;
        }
    EXPECT_EQ(wrong, 0);
}
