#include "engine/render/SoftRaster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

void triangle(SDL_Surface* s, const SDL_Rect& clip, const SDL_Vertex* v0, const SDL_Vertex* v1,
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
        std::int64_t at(std::int64_t x, std::int64_t y) const { return a * x + b * y + c; }
    };
    auto edge = [](Fixed a, Fixed b) {
        Edge e{-(b.y - a.y), b.x - a.x, 0, top_left(a, b) ? 0 : -1};
        e.c = -(e.a * a.x + e.b * a.y);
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

    auto* base = static_cast<std::uint8_t*>(s->pixels);
    for (int y = y_min; y <= y_max; ++y) {
        const std::int64_t py = std::int64_t{y} * kSub + kSub / 2;
        const std::int64_t px0 = std::int64_t{x_min} * kSub + kSub / 2;
        std::int64_t w0 = e12.at(px0, py), w1 = e20.at(px0, py), w2 = e01.at(px0, py);
        std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = x_min; x <= x_max; ++x, w0 += e12.a * kSub, w1 += e20.a * kSub, w2 += e01.a * kSub) {
            if (w0 + e12.bias < 0 || w1 + e20.bias < 0 || w2 + e01.bias < 0) continue;
            float c[4];
            const float l1 = static_cast<float>(w1) * inv_area, l2 = static_cast<float>(w2) * inv_area;
            if (flat) {
                std::copy_n(c0, 4, c);
            } else {
                for (int k = 0; k < 4; ++k) c[k] = c0[k] + (c1[k] - c0[k]) * l1 + (c2[k] - c0[k]) * l2;
            }
            if (tex) {
                const float u = v0->tex_coord.x + (v1->tex_coord.x - v0->tex_coord.x) * l1 + (v2->tex_coord.x - v0->tex_coord.x) * l2;
                const float v = v0->tex_coord.y + (v1->tex_coord.y - v0->tex_coord.y) * l1 + (v2->tex_coord.y - v0->tex_coord.y) * l2;
                float t[4];
                sample(*tex, u, v, t);
                for (int k = 0; k < 4; ++k) c[k] = c[k] * t[k] / 255.0f;
            }
            std::uint8_t* d = row + x * 4;
            const float a = std::clamp(c[3], 0.0f, 255.0f) / 255.0f;
            if (a <= 0.0f) continue;
            if (additive) {
                for (int k = 0; k < 3; ++k) d[k] = clamp8(d[k] + c[k] * a);
            } else {
                for (int k = 0; k < 3; ++k) d[k] = clamp8(c[k] * a + d[k] * (1.0f - a));
                d[3] = clamp8(a * 255.0f + d[3] * (1.0f - a));
            }
        }
    }
}

}  // namespace

void soft_raster(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices, const int* indices,
                 int index_count, bool additive) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area;
    if (!SDL_IntersectRect(&clip, &bounds, &area)) return;
    for (int i = 0; i + 2 < index_count; i += 3) {
        triangle(target, area, &vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]], additive);
    }
}

void soft_raster_textured(SDL_Surface* target, const SDL_Rect& clip, const SDL_Vertex* vertices,
                          const int* indices, int index_count, const std::uint8_t* rgba, int width,
                          int height, const SDL_Rect& source) {
    SDL_Rect bounds{0, 0, target->w, target->h}, area;
    if (!SDL_IntersectRect(&clip, &bounds, &area)) return;
    const Texture tex{rgba, width, height, source};
    for (int i = 0; i + 2 < index_count; i += 3) {
        triangle(target, area, &vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]], false, &tex);
    }
}

}  // namespace engine::render
