#include "engine/render/SoftRaster.hpp"

#include "engine/render/BandPool.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WISP_SOFT_RASTER_AVX2 1
#endif

namespace engine::render {
namespace {

constexpr int kSub = 256;  // sub-pixel steps per pixel

struct Fixed {
    std::int64_t x, y;
};

// std::llround without the library call: a float times kSub is exact in a double, and so is
// adding a half while it is far below 2^52.
std::int64_t round_half_away(double v) {
    if (!(std::fabs(v) < 0x1p50)) return std::llround(v);
    return v >= 0 ? static_cast<std::int64_t>(v + 0.5) : -static_cast<std::int64_t>(0.5 - v);
}

Fixed to_fixed(const SDL_FPoint& p) {
    return {round_half_away(static_cast<double>(p.x) * kSub), round_half_away(static_cast<double>(p.y) * kSub)};
}

// Edges on the top or the left of a (screen-clockwise) triangle own the pixels they cross.
bool top_left(Fixed a, Fixed b) {
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    return (dy == 0 && dx > 0) || dy < 0;
}

std::uint8_t clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

struct Texture {
    const std::uint8_t* rgba;
    int w, h;
    SDL_Rect source;
};

// Bilinear, premultiplied sample at texel coordinates, clamped to the source rectangle.
void sample(const Texture& t, float u, float v, float out[4]) {
    const float fx = u * t.w - 0.5f, fy = v * t.h - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - x0, ay = fy - y0;
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int k = 0; k < 4; ++k) {
        const int x = std::clamp(x0 + (k & 1), t.source.x, t.source.x + t.source.w - 1);
        const int y = std::clamp(y0 + (k >> 1), t.source.y, t.source.y + t.source.h - 1);
        const float wgt = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
        const std::uint8_t* p = t.rgba + (static_cast<std::size_t>(y) * t.w + x) * 4;
        const float a = p[3] * wgt;
        out[0] += p[0] * a, out[1] += p[1] * a, out[2] += p[2] * a, out[3] += a;
    }
    if (out[3] > 0) {
        // Back to straight colour so the shared blending below applies.
        for (int k = 0; k < 3; ++k) out[k] /= out[3];
    }
}

#if defined(__SSE2__)
// A span of colour-interpolated pixels, the four channels side by side in one register: each
// channel is stepped, rounded and blended in the same operations as one by one (x / 255 as
// (x * 0x8081) >> 23, exact below 65536), so the bytes are the same.
void shade_span(std::uint8_t* d, const float start[4], const float step[4], int skip, int count, bool additive) {
    __m128 c = _mm_loadu_ps(start);
    const __m128 dc = _mm_loadu_ps(step);
    for (int i = 0; i < skip; ++i) c = _mm_add_ps(c, dc);
    const __m128 lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(127), full = _mm_set1_epi16(255);
    const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i colour = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1), opaque = _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0);
    int i = 0;
    // Four pixels at a time, two to a register: the colour is still stepped pixel by pixel, and
    // the blend is written without the shortcuts below, which it matches byte for byte (alpha 0
    // keeps the pixel, alpha 255 gives the colour itself).
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1), opaques = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto level = [&](__m128 p) { return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(p, lo), hi), half)); };
    auto blend2 = [&](__m128i q2, __m128i dst16) {
        const __m128i av = _mm_shufflehi_epi16(_mm_shufflelo_epi16(q2, 0xff), 0xff);
        const __m128i rgb = _mm_and_si128(q2, colours);
        if (additive)
            return _mm_add_epi16(dst16, _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(rgb, av), round), by255), 7));
        const __m128i sum = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(rgb, opaques), av), _mm_mullo_epi16(dst16, _mm_sub_epi16(full, av))), round);
        return _mm_srli_epi16(_mm_mulhi_epu16(sum, by255), 7);
    };
    for (; i + 4 <= count; i += 4, d += 16) {
        const __m128 p0 = c;
        const __m128 p1 = c = _mm_add_ps(c, dc);
        const __m128 p2 = c = _mm_add_ps(c, dc);
        const __m128 p3 = c = _mm_add_ps(c, dc);
        c = _mm_add_ps(c, dc);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i lo2 = blend2(_mm_packs_epi32(level(p0), level(p1)), _mm_unpacklo_epi8(dst, zero));
        const __m128i hi2 = blend2(_mm_packs_epi32(level(p2), level(p3)), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo2, hi2));
    }
    for (; i < count; ++i, d += 4) {
        const __m128 p = c;
        c = _mm_add_ps(c, dc);
        const __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(p, lo), hi), half));
        const int a = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, 0xff));
        if (a == 0) continue;
        const __m128i rgb = _mm_and_si128(_mm_packs_epi32(q, zero), colour);
        if (a == 255 && !additive) {
            // Opaque: (c * 255 + d * 0 + 127) / 255 is c itself.
            const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_or_si128(rgb, opaque), zero));
            std::memcpy(d, &bytes, 4);
            continue;
        }
        const __m128i av = _mm_set1_epi16(static_cast<short>(a));
        std::int32_t bytes;
        std::memcpy(&bytes, d, 4);
        const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        __m128i out;
        if (additive) {
            // The alpha byte gets (0 * a + 127) / 255 = 0; the pack saturates at 255.
            const __m128i inc = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(rgb, av), round), by255), 7);
            out = _mm_add_epi16(dst, inc);
        } else {
            const __m128i src = _mm_or_si128(rgb, opaque);
            const __m128i sum = _mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(src, av), _mm_mullo_epi16(dst, _mm_sub_epi16(full, av))), round);
            out = _mm_srli_epi16(_mm_mulhi_epu16(sum, by255), 7);
        }
        bytes = _mm_cvtsi128_si32(_mm_packus_epi16(out, zero));
        std::memcpy(d, &bytes, 4);
    }
}
#endif

// Spans are worked out against `clip` and only the part inside `write` is changed, so a pixel
// gets the same bytes whichever part of the triangle is painted.
void triangle(SDL_Surface* s, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* v0, const SDL_Vertex* v1,
              const SDL_Vertex* v2, bool additive, const Texture* tex = nullptr) {
    Fixed p0 = to_fixed(v0->position), p1 = to_fixed(v1->position), p2 = to_fixed(v2->position);
    std::int64_t area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (area == 0) return;
    if (area < 0) {
        std::swap(p1, p2);
        std::swap(v1, v2);
        area = -area;
    }
    const auto lo = [](std::int64_t a, std::int64_t b, std::int64_t c) { return std::min({a, b, c}); };
    const auto hi = [](std::int64_t a, std::int64_t b, std::int64_t c) { return std::max({a, b, c}); };
    const int x_min = std::max<int>(clip.x, static_cast<int>(lo(p0.x, p1.x, p2.x) / kSub) - 1);
    const int x_max = std::min<int>(clip.x + clip.w - 1, static_cast<int>(hi(p0.x, p1.x, p2.x) / kSub) + 1);
    // Only rows whose pixel centres lie between the highest and the lowest vertex can hold one.
    const auto floor_div = [](std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    const std::int64_t top = lo(p0.y, p1.y, p2.y) - kSub / 2, bottom = hi(p0.y, p1.y, p2.y) - kSub / 2;
    const int y_min = static_cast<int>(std::max<std::int64_t>(clip.y, -floor_div(-top, kSub)));
    const int y_max = static_cast<int>(std::min<std::int64_t>(clip.y + clip.h - 1, floor_div(bottom, kSub)));
    if (x_min > x_max || y_min > y_max) return;
    // Nothing here to change (a band of rows checks many triangles that lie outside it).
    if (x_max < write.x || x_min > write.x + write.w - 1 || y_max < write.y || y_min > write.y + write.h - 1) return;

    // Edge function of a->b at p: positive inside; equals area times the opposite weight.
    struct Edge {
        std::int64_t a, b, c, bias;
        double inv_a;
        std::int64_t at(std::int64_t x, std::int64_t y) const { return a * x + b * y + c; }
    };
    auto edge = [](Fixed a, Fixed b) {
        Edge e{-(b.y - a.y), b.x - a.x, 0, top_left(a, b) ? 0 : -1, 0.0};
        e.c = -(e.a * a.x + e.b * a.y);
        e.inv_a = e.a != 0 ? 1.0 / static_cast<double>(e.a) : 0.0;
        return e;
    };
    const Edge e12 = edge(p1, p2), e20 = edge(p2, p0), e01 = edge(p0, p1);

    const float c0[4] = {float(v0->color.r), float(v0->color.g), float(v0->color.b), float(v0->color.a)};
    const float c1[4] = {float(v1->color.r), float(v1->color.g), float(v1->color.b), float(v1->color.a)};
    const float c2[4] = {float(v2->color.r), float(v2->color.g), float(v2->color.b), float(v2->color.a)};
    const float inv_area = 1.0f / static_cast<float>(area);
    const bool flat = v0->color.r == v1->color.r && v0->color.r == v2->color.r && v0->color.g == v1->color.g &&
                      v0->color.g == v2->color.g && v0->color.b == v1->color.b && v0->color.b == v2->color.b &&
                      v0->color.a == v1->color.a && v0->color.a == v2->color.a;

    // Colour and texture coordinates change linearly across the triangle: per-pixel steps.
    float dc_dx[4], duv_dx[2] = {0, 0};
    const float wx1 = static_cast<float>(e20.a) * kSub * inv_area, wx2 = static_cast<float>(e01.a) * kSub * inv_area;
    for (int k = 0; k < 4; ++k) dc_dx[k] = (c1[k] - c0[k]) * wx1 + (c2[k] - c0[k]) * wx2;
    if (tex) {
        duv_dx[0] = (v1->tex_coord.x - v0->tex_coord.x) * wx1 + (v2->tex_coord.x - v0->tex_coord.x) * wx2;
        duv_dx[1] = (v1->tex_coord.y - v0->tex_coord.y) * wx1 + (v2->tex_coord.y - v0->tex_coord.y) * wx2;
    }
    const bool solid = flat && !tex && !additive && v0->color.a == 255;
    // The colour does not change along a row (a vertical gradient, or a flat colour).
    const bool row_constant =
        !tex && !additive && dc_dx[0] == 0.0f && dc_dx[1] == 0.0f && dc_dx[2] == 0.0f && dc_dx[3] == 0.0f;
    std::uint32_t solid_pixel = 0;
    if (solid) {
        const std::uint8_t bytes[4] = {v0->color.r, v0->color.g, v0->color.b, 255};
        std::memcpy(&solid_pixel, bytes, 4);
    }

    auto* base = static_cast<std::uint8_t*>(s->pixels);
    const int w_x0 = write.x, w_x1 = write.x + write.w - 1;
    for (int y = std::max(y_min, write.y), y_end = std::min(y_max, write.y + write.h - 1); y <= y_end; ++y) {
        const std::int64_t py = std::int64_t{y} * kSub + kSub / 2;
        // The span of pixel centres inside all three edges on this row.
        int xl = x_min, xr = x_max;
        bool empty = false;
        for (const Edge* e : {&e12, &e20, &e01}) {
            const std::int64_t r = -(e->b * py + e->c + e->bias);  // need a * px >= r
            if (e->a == 0) {
                if (r > 0) empty = true;
                continue;
            }
            // Estimate the crossing in floating point, then settle it exactly on the integers.
            auto inside = [&](std::int64_t x) { return e->a * (x * kSub + kSub / 2) >= r; };
            const double cross = (static_cast<double>(r) * e->inv_a - kSub / 2) * (1.0 / kSub);
            if (e->a > 0) {
                // Truncated, not rounded up: the loops below settle the last step either way.
                std::int64_t x = static_cast<std::int64_t>(cross);
                while (x > xl && inside(x - 1)) --x;
                while (!inside(x) && x <= xr) ++x;
                xl = static_cast<int>(std::max<std::int64_t>(xl, x));
            } else {
                std::int64_t x = static_cast<std::int64_t>(cross);
                while (x < xr && inside(x + 1)) ++x;
                while (!inside(x) && x >= xl) --x;
                xr = static_cast<int>(std::min<std::int64_t>(xr, x));
            }
        }
        if (empty || xl > xr) continue;
        const int wl = std::max(xl, w_x0), wr = std::min(xr, w_x1);
        if (wl > wr) continue;
        std::uint8_t* d = base + static_cast<std::ptrdiff_t>(y) * s->pitch + wl * 4;
        if (solid) {
            for (int x = wl; x <= wr; ++x, d += 4) std::memcpy(d, &solid_pixel, 4);
            continue;
        }
        const std::int64_t px0 = std::int64_t{xl} * kSub + kSub / 2;
        const float l1 = static_cast<float>(e20.at(px0, py)) * inv_area, l2 = static_cast<float>(e01.at(px0, py)) * inv_area;
        float c[4];
        for (int k = 0; k < 4; ++k) c[k] = c0[k] + (c1[k] - c0[k]) * l1 + (c2[k] - c0[k]) * l2;
        if (row_constant && clamp8(c[3]) == 255) {
            // A vertical gradient's opaque row is one colour: the same bytes the blend below
            // would write, without working them out pixel by pixel.
            const std::uint8_t bytes[4] = {clamp8(c[0]), clamp8(c[1]), clamp8(c[2]), 255};
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, bytes, 4);
            for (int x = wl; x <= wr; ++x, d += 4) std::memcpy(d, &pixel, 4);
            continue;
        }
        if (row_constant) {
            // A see-through row of one colour: the blend below in whole numbers worked out once.
            const int a = clamp8(c[3]);
            if (a == 0) continue;
            const int ia = 255 - a;
            const int r = clamp8(c[0]) * a + 127, g = clamp8(c[1]) * a + 127, b = clamp8(c[2]) * a + 127;
            const int alpha = 255 * a + 127;
            int x = wl;
#if defined(__SSE2__)
            // Four pixels at a time in 16 bits: the sums stay below 65536, and x / 255 is
            // (x * 0x8081) >> 23 for every such x.
            const __m128i source = _mm_set_epi16(static_cast<short>(alpha), static_cast<short>(b), static_cast<short>(g),
                                                 static_cast<short>(r), static_cast<short>(alpha), static_cast<short>(b),
                                                 static_cast<short>(g), static_cast<short>(r));
            const __m128i keep = _mm_set1_epi16(static_cast<short>(ia)), zero = _mm_setzero_si128();
            const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
            auto blend = [&](__m128i dst16) {
                return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(source, _mm_mullo_epi16(dst16, keep)), by255), 7);
            };
            for (; x + 3 <= wr; x += 4, d += 16) {
                const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
                const __m128i out = _mm_packus_epi16(blend(_mm_unpacklo_epi8(dst, zero)), blend(_mm_unpackhi_epi8(dst, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
            }
#endif
            for (; x <= wr; ++x, d += 4) {
                d[0] = static_cast<std::uint8_t>((r + d[0] * ia) / 255);
                d[1] = static_cast<std::uint8_t>((g + d[1] * ia) / 255);
                d[2] = static_cast<std::uint8_t>((b + d[2] * ia) / 255);
                d[3] = static_cast<std::uint8_t>((alpha + d[3] * ia) / 255);
            }
            continue;
        }
#if defined(__SSE2__)
        if (!tex) {
            shade_span(d, c, dc_dx, wl - xl, wr - wl + 1, additive);
            continue;
        }
#endif
        float u = 0, v = 0;
        if (tex) {
            u = v0->tex_coord.x + (v1->tex_coord.x - v0->tex_coord.x) * l1 + (v2->tex_coord.x - v0->tex_coord.x) * l2;
            v = v0->tex_coord.y + (v1->tex_coord.y - v0->tex_coord.y) * l1 + (v2->tex_coord.y - v0->tex_coord.y) * l2;
        }
        // Step to the first pixel written the same way the whole span would.
        for (int x = xl; x < wl; ++x) {
            if (tex) u += duv_dx[0], v += duv_dx[1];
            for (int k = 0; k < 4; ++k) c[k] += dc_dx[k];
        }
        for (int x = wl; x <= wr; ++x, d += 4) {
            float p[4] = {c[0], c[1], c[2], c[3]};
            if (tex) {
                float t[4];
                sample(*tex, u, v, t);
                for (int k = 0; k < 4; ++k) p[k] = p[k] * t[k] / 255.0f;
                u += duv_dx[0], v += duv_dx[1];
            }
            for (int k = 0; k < 4; ++k) c[k] += dc_dx[k];
            const int a = clamp8(p[3]);
            if (a == 0) continue;
            const int r = clamp8(p[0]), g = clamp8(p[1]), b = clamp8(p[2]);
            if (additive) {
                d[0] = static_cast<std::uint8_t>(std::min(255, d[0] + (r * a + 127) / 255));
                d[1] = static_cast<std::uint8_t>(std::min(255, d[1] + (g * a + 127) / 255));
                d[2] = static_cast<std::uint8_t>(std::min(255, d[2] + (b * a + 127) / 255));
            } else {
                const int ia = 255 - a;
                d[0] = static_cast<std::uint8_t>((r * a + d[0] * ia + 127) / 255);
                d[1] = static_cast<std::uint8_t>((g * a + d[1] * ia + 127) / 255);
                d[2] = static_cast<std::uint8_t>((b * a + d[2] * ia + 127) / 255);
                d[3] = static_cast<std::uint8_t>((255 * a + d[3] * ia + 127) / 255);
            }
        }
    }
}


// What a glow's pixels take from the fade: the alpha at each step of the fade, and for an
// additive glow the bytes it adds there. A large glow has them worked out up front, a small one
// pixel by pixel, to the same bytes.
struct GlowTables {
    std::span<const float> fade;
    int color_a = 0;
    std::vector<std::uint8_t> alpha;  // by step; empty when worked out pixel by pixel
    std::vector<std::uint32_t> added; // by step, for a large additive glow
    std::uint32_t increment[256]{};   // by alpha
    float steps = 0;
    bool additive = false;

    GlowTables(std::span<const float> f, SDL_Color color, long long pixels, bool add)
        : fade(f), color_a(color.a), steps(static_cast<float>(f.size())), additive(add) {
        for (int a = 0; a < 256; ++a) {
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>((color.r * a + 127) / 255),
                                           static_cast<std::uint8_t>((color.g * a + 127) / 255),
                                           static_cast<std::uint8_t>((color.b * a + 127) / 255), 0};
            std::memcpy(&increment[a], bytes, 4);
        }
        if (pixels <= static_cast<long long>(f.size())) return;
        // A squared distance just under 1 can round up to fade.size() steps: the extra entry
        // repeats the last.
        alpha.resize(f.size() + 1);
        for (std::size_t i = 0; i < f.size(); ++i) alpha[i] = clamp8(color.a * f[i]);
        alpha.back() = alpha[f.size() - 1];
        if (!additive) return;
        added.resize(alpha.size());
        for (std::size_t i = 0; i < alpha.size(); ++i) added[i] = increment[alpha[i]];
    }
    int alpha_at(std::size_t step) const {
        return alpha.empty() ? clamp8(color_a * fade[std::min(step, fade.size() - 1)]) : alpha[step];
    }
    std::uint32_t added_at(std::size_t step) const { return added.empty() ? increment[alpha_at(step)] : added[step]; }
};

// The tables of a large glow are the same for every glow of its colour over the same fade: the
// last few made on this thread are kept (while the fade holds the same values) and shared.
std::shared_ptr<const GlowTables> glow_tables(std::span<const float> fade, SDL_Color color, long long pixels, bool additive) {
    if (pixels <= static_cast<long long>(fade.size())) return std::make_shared<const GlowTables>(fade, color, pixels, additive);
    struct Kept {
        std::uint32_t key = 0;
        std::shared_ptr<const GlowTables> tables;
    };
    struct Cache {
        const float* data = nullptr;
        std::vector<float> values;
        std::vector<Kept> kept;
        std::size_t next = 0;
    };
    constexpr std::size_t kKept = 32;
    thread_local Cache cache;
    if (cache.data != fade.data() || cache.values.size() != fade.size() ||
        std::memcmp(cache.values.data(), fade.data(), fade.size_bytes()) != 0) {
        cache.data = fade.data();
        cache.values.assign(fade.begin(), fade.end());
        cache.kept.clear();
        cache.next = 0;
    }
    const std::uint32_t key = (std::uint32_t{color.r} << 24 | std::uint32_t{color.g} << 16 | std::uint32_t{color.b} << 8 | color.a);
    for (const Kept& k : cache.kept)
        if (k.key == key && k.tables->additive == additive) return k.tables;
    auto made = std::make_shared<const GlowTables>(fade, color, pixels, additive);
    if (cache.kept.size() < kKept) cache.kept.push_back({key, made});
    else cache.kept[cache.next++ % kKept] = {key, made};
    return made;
}

// One pixel of a glow at the squared distance q from its centre (in its own units).
inline void glow_pixel(std::uint8_t* d, float q, SDL_Color color, const GlowTables& t, bool additive) {
    if (q >= 1.0f) return;
    const std::size_t step = static_cast<std::size_t>(q * t.steps);
    if (additive) {
        std::uint8_t inc[4];
        const std::uint32_t bytes = t.added_at(step);
        std::memcpy(inc, &bytes, 4);
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(std::min(255, d[k] + inc[k]));
        return;
    }
    const int a = t.alpha_at(step);
    if (a == 0) return;
    const int ia = 255 - a;
    d[0] = static_cast<std::uint8_t>((color.r * a + d[0] * ia + 127) / 255);
    d[1] = static_cast<std::uint8_t>((color.g * a + d[1] * ia + 127) / 255);
    d[2] = static_cast<std::uint8_t>((color.b * a + d[2] * ia + 127) / 255);
    d[3] = static_cast<std::uint8_t>((255 * a + d[3] * ia + 127) / 255);
}

#if defined(WISP_SOFT_RASTER_AVX2)
// The additive pixels of a large glow's row eight at a time, where the processor has AVX2 (its
// gather looks the eight steps up at once); the same operations per pixel as below, without
// fused multiply-adds. Returns the first pixel it left.
__attribute__((target("avx2"))) int glow_row_added_avx2(std::uint8_t* row, int x, int xr, float cross_x, float cross_y,
                                                        const Transform2D& m, const GlowTables& t) {
    const __m256 a = _mm256_set1_ps(m.a), b = _mm256_set1_ps(m.b), cx = _mm256_set1_ps(cross_x);
    const __m256 cyv = _mm256_set1_ps(cross_y), tx = _mm256_set1_ps(m.tx), ty = _mm256_set1_ps(m.ty);
    const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f), steps = _mm256_set1_ps(t.steps);
    const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const int* added = reinterpret_cast<const int*>(t.added.data());
    for (; x + 7 <= xr; x += 8) {
        const __m256 px = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), lanes)), half);
        const __m256 ux = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, px), cx), tx);
        const __m256 uy = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(b, px), cyv), ty);
        const __m256 q = _mm256_add_ps(_mm256_mul_ps(ux, ux), _mm256_mul_ps(uy, uy));
        const __m256 inside = _mm256_cmp_ps(q, one, _CMP_LT_OQ);
        if (_mm256_movemask_ps(inside) == 0) continue;
        const __m256i step = _mm256_cvttps_epi32(_mm256_mul_ps(q, steps));
        const __m256i inc = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), added, step, _mm256_castps_si256(inside), 4);
        std::uint8_t* d = row + static_cast<std::ptrdiff_t>(x) * 4;
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_adds_epu8(dst, inc));
    }
    return x;
}

bool has_avx2() {
    // Asked on first use, not while static objects are made: the feature bits may not be read yet.
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}
#endif

// The pixels xl..xr of one row of a glow. Each pixel's distance is worked out from its own
// coordinates in the same operations whichever path takes it (four at a time with SSE2, or one
// by one), so every pixel gets the same bytes however the row is cut.
void glow_row(std::uint8_t* row, int xl, int xr, float cy, const Transform2D& m, SDL_Color color,
              const GlowTables& t, bool additive) {
    const float cross_x = m.c * cy, cross_y = m.d * cy;
    int x = xl;
#if defined(WISP_SOFT_RASTER_AVX2)
    if (additive && !t.added.empty() && has_avx2()) x = glow_row_added_avx2(row, x, xr, cross_x, cross_y, m, t);
#endif
#if defined(__SSE2__)
    const __m128 a = _mm_set1_ps(m.a), b = _mm_set1_ps(m.b), cx = _mm_set1_ps(cross_x), cyv = _mm_set1_ps(cross_y);
    const __m128 tx = _mm_set1_ps(m.tx), ty = _mm_set1_ps(m.ty), half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128 steps = _mm_set1_ps(t.steps);
    const __m128i lanes = _mm_set_epi32(3, 2, 1, 0), zero = _mm_setzero_si128();
    const __m128i source = _mm_set_epi16(255, color.b, color.g, color.r, 255, color.b, color.g, color.r);
    const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(127);
    const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
    for (; x + 3 <= xr; x += 4) {
        const __m128 px = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), lanes)), half);
        const __m128 ux = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, px), cx), tx);
        const __m128 uy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b, px), cyv), ty);
        const __m128 q = _mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(uy, uy));
        const int inside = _mm_movemask_ps(_mm_cmplt_ps(q, one));
        if (inside == 0) continue;
        alignas(16) std::int32_t step[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(step), _mm_cvttps_epi32(_mm_mul_ps(q, steps)));
        std::uint8_t* d = row + static_cast<std::ptrdiff_t>(x) * 4;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        if (additive) {
            auto inc = [&](int k) { return static_cast<int>((inside >> k & 1) ? t.added_at(step[k]) : 0); };
            // Built in registers: a vector loaded from four separate stores would stall.
            const __m128i sum = _mm_adds_epu8(dst, _mm_set_epi32(inc(3), inc(2), inc(1), inc(0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sum);
            continue;
        }
        short alpha[4];
        for (int k = 0; k < 4; ++k) alpha[k] = static_cast<short>((inside >> k & 1) ? t.alpha_at(step[k]) : 0);
        // (c * a + d * (255 - a) + 127) / 255 per channel, in 16 bits: the sum stays below
        // 65536, and x / 255 is (x * 0x8081) >> 23 for every such x.
        auto blend = [&](__m128i dst16, short a0, short a1) {
            const __m128i av = _mm_set_epi16(a1, a1, a1, a1, a0, a0, a0, a0);
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(source, av),
                                                            _mm_mullo_epi16(dst16, _mm_sub_epi16(full, av))),
                                              round);
            return _mm_srli_epi16(_mm_mulhi_epu16(sum, by255), 7);
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(dst, zero), alpha[0], alpha[1]);
        const __m128i hi = blend(_mm_unpackhi_epi8(dst, zero), alpha[2], alpha[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x <= xr; ++x) {
        const float px = x + 0.5f;
        const float ux = m.a * px + cross_x + m.tx, uy = m.b * px + cross_y + m.ty;
        glow_pixel(row + static_cast<std::ptrdiff_t>(x) * 4, ux * ux + uy * uy, color, t, additive);
    }
}

// Work in band units, as BandPool cuts it (kBandWork a band: some tens of microseconds, enough
// to outweigh handing it to another thread; see bench/render's BM_SoftRasterCall): a pixel of
// a shaded triangle or a glow is one, of a textured triangle eight, and an opaque pixel of one
// colour, a store, a quarter.
constexpr long long kShadedWeight = 4, kSolidWeight = 1, kTexturedWeight = 32;  // in quarters

// The triangles over `written`, worked out to be painted row band by row band: each band runs
// every triangle that reaches its rows, in the order given, so every pixel gets the same bytes.
// The work is the triangles' boxes inside `written`.
// What a call of triangles paints with, kept until its last band is painted. Calls are made
// again and again each frame, so the finished ones are kept for reuse, arrays and all.
struct Call {
    SDL_Surface* target = nullptr;
    SDL_Rect area{}, written{};
    bool additive = false;
    std::optional<Texture> tex;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::int32_t> rows;  // first and end row of each triangle's box
};

std::shared_ptr<Call> new_call() {
    struct Spare {
        std::mutex lock;
        std::vector<Call*> calls;
    };
    static Spare* spare = new Spare;  // never destroyed: a call may be let go at exit
    Call* call = nullptr;
    {
        std::lock_guard<std::mutex> held(spare->lock);
        if (!spare->calls.empty()) {
            call = spare->calls.back();
            spare->calls.pop_back();
        }
    }
    if (!call) call = new Call;
    return std::shared_ptr<Call>(call, [](Call* done) {
        std::lock_guard<std::mutex> held(spare->lock);
        if (spare->calls.size() < 512 && done->vertices.capacity() < (1u << 16)) spare->calls.push_back(done);
        else delete done;
    });
}

RowWork triangles(SDL_Surface* target, const SDL_Rect& area, const SDL_Rect& written, const SDL_Vertex* vertices,
                  const int* indices, int index_count, bool additive, std::optional<Texture> tex) {
    auto call = new_call();
    call->target = target, call->area = area, call->written = written, call->additive = additive, call->tex = tex;
    int most = -1;
    for (int i = 0; i < index_count; ++i) most = std::max(most, indices[i]);
    call->vertices.assign(vertices, vertices + (most + 1));
    call->indices.assign(indices, indices + index_count - index_count % 3);
    call->rows.resize(call->indices.size() / 3 * 2);
    std::int32_t* rows = call->rows.data();
    long long quarters = 0;
    const int w_top = written.y, w_end = written.y + written.h;
    int first = w_end, end = w_top;
    for (std::size_t i = 0; i < call->indices.size(); i += 3, rows += 2) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool finite = true;
        for (int k = 0; k < 3; ++k) {
            const SDL_FPoint& p = vertices[indices[i + k]].position;
            finite &= std::isfinite(p.x) & std::isfinite(p.y);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // A corner that is not a number may reach any row.
        const float cx0 = finite ? std::max(x0, static_cast<float>(written.x)) : written.x;
        const float cy0 = finite ? std::max(y0 - 1, static_cast<float>(w_top)) : w_top;
        const float cx1 = finite ? std::min(x1 + 1, static_cast<float>(written.x + written.w)) : written.x + written.w;
        const float cy1 = finite ? std::min(y1 + 1, static_cast<float>(w_end)) : w_end;
        if (cx0 >= cx1 || cy0 >= cy1) {
            rows[0] = rows[1] = 0;
            continue;
        }
        const SDL_Color& c = vertices[indices[i]].color;
        bool solid = !tex && !additive && c.a == 255;
        for (int k = 1; k < 3; ++k) {
            const SDL_Color& o = vertices[indices[i + k]].color;
            solid = solid && o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
        }
        quarters += static_cast<long long>((cx1 - cx0) * (cy1 - cy0)) *
                    (tex ? kTexturedWeight : solid ? kSolidWeight : kShadedWeight);
        const int top = static_cast<int>(cy0), bottom = static_cast<int>(std::ceil(cy1));
        rows[0] = top, rows[1] = bottom;
        first = std::min(first, top), end = std::max(end, bottom);
    }
    if (first >= end) return {};
    // Only the call is held, which std::function keeps without a block of its own.
    return {first, end, quarters / 4, [call = std::move(call)](int y0, int y1) {
                const Call& c = *call;
                const SDL_Rect band{c.written.x, y0, c.written.w, y1 - y0};
                const Texture* t = c.tex ? &*c.tex : nullptr;
                const SDL_Vertex* v = c.vertices.data();
                for (std::size_t i = 0, n = c.indices.size(); i < n; i += 3) {
                    if (c.rows[i / 3 * 2 + 1] <= y0 || c.rows[i / 3 * 2] >= y1) continue;
                    triangle(c.target, c.area, band, &v[c.indices[i]], &v[c.indices[i + 1]], &v[c.indices[i + 2]],
                             c.additive, t);
                }
            }};
}

}  // namespace

void paint_rows(const RowWork& work) {
    if (work.paint && work.first < work.end)
        BandPool::shared().rows(work.first, work.end, work.work, kBandWork, work.paint);
}

RowWork soft_raster_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                          const int* indices, int index_count, bool additive) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (!SDL_IntersectRect(&clip, &bounds, &area) || !SDL_IntersectRect(&write, &area, &written)) return {};
    return triangles(target, area, written, vertices, indices, index_count, additive, std::nullopt);
}

void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices, const int* indices,
                 int index_count, bool additive) {
    soft_raster(target, clip, clip, vertices, indices, index_count, additive);
}

void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                 const int* indices, int index_count, bool additive) {
    paint_rows(soft_raster_later(target, clip, write, vertices, indices, index_count, additive));
}

RowWork soft_raster_textured_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                                   const SDL_Vertex* vertices, const int* indices, int index_count,
                                   const std::uint8_t* rgba, int width, int height, const SDL_Rect& source) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (!SDL_IntersectRect(&clip, &bounds, &area) || !SDL_IntersectRect(&write, &area, &written)) return {};
    return triangles(target, area, written, vertices, indices, index_count, false, Texture{rgba, width, height, source});
}

void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                          const int* indices, int index_count, const std::uint8_t* rgba, int width,
                          int height, const SDL_Rect& source) {
    soft_raster_textured(target, clip, clip, vertices, indices, index_count, rgba, width, height, source);
}

void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                          const SDL_Vertex* vertices, const int* indices, int index_count,
                          const std::uint8_t* rgba, int width, int height, const SDL_Rect& source) {
    paint_rows(soft_raster_textured_later(target, clip, write, vertices, indices, index_count, rgba, width, height, source));
}

RowWork soft_raster_glow_later(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                               const Transform2D& to_unit, SDL_Color color, std::span<const float> fade, bool additive) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (fade.empty() || color.a == 0 || !SDL_IntersectRect(&clip, &bounds, &area) ||
        !SDL_IntersectRect(&write, &area, &written))
        return {};
    // The pixels the unit disc can reach: the bounding box of the unit square in pixels.
    const Transform2D to_px = to_unit.inverse();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}}) {
        const Vec2 p = to_px.apply(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const int px0 = std::max(written.x, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(written.y, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(written.x + written.w - 1, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(written.y + written.h - 1, static_cast<int>(std::ceil(y1)));
    if (px0 > px1 || py0 > py1) return {};

    const long long pixels = static_cast<long long>(px1 - px0 + 1) * (py1 - py0 + 1);
    auto tables = glow_tables(fade, color, pixels, additive);
    return {py0, py1 + 1, pixels, [target, to_unit, color, additive, px0, px1, tables](int first, int end) {
                auto* base = static_cast<std::uint8_t*>(target->pixels);
                for (int y = first; y < end; ++y) {
                    // On this row the glow's coordinates are u + x * du; where |u + x du| < 1
                    // bounds the pixels to visit (a pixel more each side for rounding: each is
                    // still tested below).
                    const float cy = y + 0.5f;
                    const Vec2 u0 = to_unit.apply({0.5f, cy}), du{to_unit.a, to_unit.b};
                    const float qa = du.x * du.x + du.y * du.y, qb = 2 * (u0.x * du.x + u0.y * du.y),
                                qc = u0.x * u0.x + u0.y * u0.y - 1;
                    int xl = px0, xr = px1;
                    if (qa > 0) {
                        const float disc = qb * qb - 4 * qa * qc;
                        if (disc < 0) continue;
                        const float root = std::sqrt(disc);
                        xl = std::max(xl, static_cast<int>(std::floor((-qb - root) / (2 * qa))) - 1);
                        xr = std::min(xr, static_cast<int>(std::ceil((-qb + root) / (2 * qa))) + 1);
                    }
                    glow_row(base + static_cast<std::ptrdiff_t>(y) * target->pitch, xl, xr, cy, to_unit, color, *tables,
                             additive);
                }
            }};
}

void soft_raster_glow(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const Transform2D& to_unit,
                      SDL_Color color, std::span<const float> fade, bool additive) {
    paint_rows(soft_raster_glow_later(target, clip, write, to_unit, color, fade, additive));
}

}  // namespace engine::render
