#include "engine/render/SoftRaster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::render {
namespace {

constexpr int kSub = 256;  // sub-pixel steps per pixel

struct Fixed {
    std::int64_t x, y;
};

Fixed to_fixed(const SDL_FPoint& p) {
    return {std::llround(static_cast<double>(p.x) * kSub), std::llround(static_cast<double>(p.y) * kSub)};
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
    const int y_min = std::max<int>(clip.y, static_cast<int>(lo(p0.y, p1.y, p2.y) / kSub) - 1);
    const int y_max = std::min<int>(clip.y + clip.h - 1, static_cast<int>(hi(p0.y, p1.y, p2.y) / kSub) + 1);
    if (x_min > x_max || y_min > y_max) return;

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
                std::int64_t x = static_cast<std::int64_t>(std::ceil(cross));
                while (x > xl && inside(x - 1)) --x;
                while (!inside(x) && x <= xr) ++x;
                xl = static_cast<int>(std::max<std::int64_t>(xl, x));
            } else {
                std::int64_t x = static_cast<std::int64_t>(std::floor(cross));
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
            for (int x = wl; x <= wr; ++x, d += 4) {
                d[0] = static_cast<std::uint8_t>((r + d[0] * ia) / 255);
                d[1] = static_cast<std::uint8_t>((g + d[1] * ia) / 255);
                d[2] = static_cast<std::uint8_t>((b + d[2] * ia) / 255);
                d[3] = static_cast<std::uint8_t>((alpha + d[3] * ia) / 255);
            }
            continue;
        }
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

}  // namespace

void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices, const int* indices,
                 int index_count, bool additive) {
    soft_raster(target, clip, clip, vertices, indices, index_count, additive);
}

void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const SDL_Vertex* vertices,
                 const int* indices, int index_count, bool additive) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (!SDL_IntersectRect(&clip, &bounds, &area) || !SDL_IntersectRect(&write, &area, &written)) return;
    for (int i = 0; i + 2 < index_count; i += 3) {
        triangle(target, area, written, &vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]],
                 additive);
    }
}

void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                          const int* indices, int index_count, const std::uint8_t* rgba, int width,
                          int height, const SDL_Rect& source) {
    soft_raster_textured(target, clip, clip, vertices, indices, index_count, rgba, width, height, source);
}

void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write,
                          const SDL_Vertex* vertices, const int* indices, int index_count,
                          const std::uint8_t* rgba, int width, int height, const SDL_Rect& source) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (!SDL_IntersectRect(&clip, &bounds, &area) || !SDL_IntersectRect(&write, &area, &written)) return;
    const Texture tex{rgba, width, height, source};
    for (int i = 0; i + 2 < index_count; i += 3) {
        triangle(target, area, written, &vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]],
                 false, &tex);
    }
}

void soft_raster_glow(SDL_Surface* target, const SDL_Rect& clip, const SDL_Rect& write, const Transform2D& to_unit,
                      SDL_Color color, std::span<const float> fade, bool additive) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area, written;
    if (fade.empty() || color.a == 0 || !SDL_IntersectRect(&clip, &bounds, &area) ||
        !SDL_IntersectRect(&write, &area, &written))
        return;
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
    if (px0 > px1 || py0 > py1) return;

    // The blend worked out once per alpha, and the alpha once per step of the fade.
    std::vector<std::uint8_t> alpha_at(fade.size());
    for (std::size_t i = 0; i < fade.size(); ++i) alpha_at[i] = clamp8(color.a * fade[i]);
    std::uint8_t add[3][256];
    for (int a = 0; a < 256; ++a) {
        add[0][a] = static_cast<std::uint8_t>((color.r * a + 127) / 255);
        add[1][a] = static_cast<std::uint8_t>((color.g * a + 127) / 255);
        add[2][a] = static_cast<std::uint8_t>((color.b * a + 127) / 255);
    }
    const float steps = static_cast<float>(fade.size());
    const std::size_t last = fade.size() - 1;
    const int r = color.r, g = color.g, b = color.b;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int y = py0; y <= py1; ++y) {
        // On this row the glow's coordinates are u + x * du; where |u + x du| < 1 bounds the
        // pixels to visit (a pixel more each side for rounding: each is still tested below).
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
        std::uint8_t* d = base + static_cast<std::ptrdiff_t>(y) * target->pitch + xl * 4;
        for (int x = xl; x <= xr; ++x, d += 4) {
            const Vec2 u = to_unit.apply({x + 0.5f, cy});
            const float q = u.x * u.x + u.y * u.y;
            if (q >= 1.0f) continue;
            const int a = alpha_at[std::min(static_cast<std::size_t>(q * steps), last)];
            if (a == 0) continue;
            if (additive) {
                d[0] = static_cast<std::uint8_t>(std::min(255, d[0] + add[0][a]));
                d[1] = static_cast<std::uint8_t>(std::min(255, d[1] + add[1][a]));
                d[2] = static_cast<std::uint8_t>(std::min(255, d[2] + add[2][a]));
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

}  // namespace engine::render
