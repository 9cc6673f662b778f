#include "engine/render/SoftBlit.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {
namespace {

// What is left to copy once the destination is cut to the clip: rows [y0, y1) of the target,
// columns [x0, x0 + w), reading the source from (sx, sy) on the first of them.
struct Span {
    int x0 = 0, y0 = 0, y1 = 0, w = 0;
    int sx = 0, sy = 0;
};

Span cut(const SDL_Rect& clip, SDL_Rect src, SDL_Point at) {
    Span s;
    const int x0 = std::max(at.x, clip.x), y0 = std::max(at.y, clip.y);
    const int x1 = std::min(at.x + src.w, clip.x + clip.w), y1 = std::min(at.y + src.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return s;
    s.x0 = x0, s.y0 = y0, s.y1 = y1, s.w = x1 - x0;
    s.sx = src.x + (x0 - at.x), s.sy = src.y + (y0 - at.y);
    return s;
}

// SDL's generated blitters with a modulation: the mods, then the colour times alpha, then
// src + (255 - srcA) * dst / 255 per channel, alpha included.
template <bool Argb>
void blend_modulated(const std::uint8_t* src, std::uint8_t* dst, int n, SDL_Color mod, bool color_mod, bool alpha_mod) {
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        std::uint32_t px;
        std::memcpy(&px, src, 4);
        std::uint32_t r, g, b;
        if constexpr (Argb) r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        else r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
        std::uint32_t a = px >> 24;
        if (color_mod) r = r * mod.r / 255, g = g * mod.g / 255, b = b * mod.b / 255;
        if (alpha_mod) a = a * mod.a / 255;
        if (a < 255) r = r * a / 255, g = g * a / 255, b = b * a / 255;
        const std::uint32_t k = 255 - a;
        dst[0] = static_cast<std::uint8_t>(r + k * dst[0] / 255);
        dst[1] = static_cast<std::uint8_t>(g + k * dst[1] / 255);
        dst[2] = static_cast<std::uint8_t>(b + k * dst[2] / 255);
        dst[3] = static_cast<std::uint8_t>(a + k * dst[3] / 255);
    }
}

// SDL's per-pixel alpha blend between pictures of one layout, without a mod: clear pixels
// leave the target alone, opaque ones replace it, and the rest give each colour channel
// (s * a >> 8) + (d * (255 - a) >> 8), and the alpha (255 * a >> 8) + (dstA * (255 - a) >> 8).
void blend_same_layout(const std::uint8_t* src, std::uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        const std::uint32_t a = src[3];
        if (a == 0) continue;
        if (a == 255) {
            std::memcpy(dst, src, 4);
            continue;
        }
        const std::uint32_t k = 255 - a;
        for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((src[c] * a >> 8) + (dst[c] * k >> 8));
        dst[3] = static_cast<std::uint8_t>((255 * a >> 8) + (dst[3] * k >> 8));
    }
}

// SDL's per-pixel alpha blend from an ARGB picture onto an ABGR target, without a mod: clear
// pixels leave the target alone, opaque ones replace it, the rest move each colour channel by
// ((s - d) * a) >> 8 (rounded down) and give the alpha a + (dstA * (255 - a) >> 8).
void blend_swapped(const std::uint8_t* src, std::uint8_t* dst, int n) {
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        const int a = src[3];
        if (a == 0) continue;
        const int rgb[3] = {src[2], src[1], src[0]};
        if (a == 255) {
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(rgb[c]);
            dst[3] = 255;
            continue;
        }
        for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(dst[c] + (((rgb[c] - dst[c]) * a) >> 8));
        dst[3] = static_cast<std::uint8_t>(a + (dst[3] * (255 - a) >> 8));
    }
}

void blit_rows(SDL_Surface* target, const BlitSource& source, const Span& s, int first, int end, SDL_Color mod) {
    const bool color_mod = (mod.r & mod.g & mod.b) != 0xFF, alpha_mod = mod.a != 0xFF;
    const bool argb = source.format == SDL_PIXELFORMAT_ARGB8888;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int y = std::max(first, s.y0); y < std::min(end, s.y1); ++y) {
        const std::uint8_t* in = source.pixels + static_cast<std::ptrdiff_t>(s.sy + (y - s.y0)) * source.pitch + s.sx * 4;
        std::uint8_t* out = base + static_cast<std::ptrdiff_t>(y) * target->pitch + s.x0 * 4;
        if (color_mod || alpha_mod) {
            if (argb) blend_modulated<true>(in, out, s.w, mod, color_mod, alpha_mod);
            else blend_modulated<false>(in, out, s.w, mod, color_mod, alpha_mod);
        } else if (argb) {
            blend_swapped(in, out, s.w);
        } else {
            blend_same_layout(in, out, s.w);
        }
    }
}

// SDL picks its blitters by what the processor can do, and each rounds its own way: the copy
// by hand is only used once it has given SDL's bytes here, for a row of every alpha over
// varied targets, in both layouts, with and without mods.
bool agrees_with_sdl() {
    constexpr int kWidth = 256;
    const SDL_Color mods[] = {{255, 255, 255, 255}, {255, 255, 255, 100}, {30, 160, 250, 255}, {30, 160, 250, 100}};
    bool same = true;
    for (const std::uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, format);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_ABGR8888);
        if (!picture || !ours || !theirs) same = false;
        for (const SDL_Color mod : mods) {
            if (!same) break;
            std::uint32_t h = 2463534242u;
            auto* p = static_cast<std::uint8_t*>(picture->pixels);
            auto* o = static_cast<std::uint8_t*>(ours->pixels);
            for (int i = 0; i < kWidth * 4; ++i) {
                h ^= h << 13, h ^= h >> 17, h ^= h << 5;
                p[i] = static_cast<std::uint8_t>(i % 4 == 3 ? i / 4 : h);
                o[i] = static_cast<std::uint8_t>(h >> 8);
            }
            std::memcpy(theirs->pixels, ours->pixels, kWidth * 4);
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(picture, mod.r, mod.g, mod.b);
            SDL_SetSurfaceAlphaMod(picture, mod.a);
            SDL_Rect src{0, 0, kWidth, 1}, dst = src;
            same = SDL_BlitSurface(picture, &src, theirs, &dst) == 0;
            blit_rows(ours, {p, picture->pitch, format}, {0, 0, 1, kWidth, 0, 0}, 0, 1, mod);
            same = same && std::memcmp(ours->pixels, theirs->pixels, kWidth * 4) == 0;
        }
        SDL_FreeSurface(picture);
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
    return same;
}

}  // namespace

bool soft_blit_takes(std::uint32_t source_format) {
    static const bool agrees = agrees_with_sdl();
    return agrees && (source_format == SDL_PIXELFORMAT_ABGR8888 || source_format == SDL_PIXELFORMAT_ARGB8888);
}

void soft_blit(SDL_Surface* target, const SDL_Rect& clip, const BlitSource& source, SDL_Rect src, SDL_Point at,
               SDL_Color mod) {
    const Span s = cut(clip, src, at);
    if (s.w > 0) blit_rows(target, source, s, s.y0, s.y1, mod);
}

RowWork soft_blit_later(SDL_Surface* target, const SDL_Rect& clip, const BlitSource& source, SDL_Rect src, SDL_Point at,
                        SDL_Color mod, std::shared_ptr<const void> keep) {
    const Span s = cut(clip, src, at);
    if (s.w <= 0) return {};
    // A blended pixel weighs half a band unit, as the canvas's other blends do.
    return {s.y0, s.y1, static_cast<long long>(s.w) * (s.y1 - s.y0) / 2,
            [target, source, s, mod, keep = std::move(keep)](int first, int end) { blit_rows(target, source, s, first, end, mod); }};
}

// With SSE2 four pixels at a time, dividing by 255 as (x + 1 + (x >> 8)) >> 8, which is exact
// for every x this takes.
void blend_premultiplied(std::uint8_t* to, const std::uint8_t* from, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    auto scale = [&](__m128i d, __m128i s) {
        // The alpha of each of the two pixels held, in all four of its channels.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)), half);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
        __m128i* at = reinterpret_cast<__m128i*>(to + x * 4);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
        const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
        _mm_storeu_si128(at, _mm_adds_epu8(s, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; x < n; ++x) {
        const std::uint8_t* s = from + x * 4;
        std::uint8_t* d = to + x * 4;
        const int keep = 255 - s[3];
        for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>(std::min(255, s[c] + (d[c] * keep + 127) / 255));
    }
}

}  // namespace engine::render
