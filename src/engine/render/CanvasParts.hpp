#pragma once
// What the canvas's two halves share (Canvas.cpp draws and paints, CanvasLayers.cpp keeps the
// layers): pixel weights for the bands, the call hasher, and rectangle arithmetic done inline.
// Internal to the canvas.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/render/Canvas.hpp"

namespace engine::render::canvas_parts {

// What a pixel of a software target filled, copied or blended by the canvas itself weighs in
// the painter's band units (see SoftRaster.hpp), in eighths.
constexpr long long kFillEighths = 1, kCopyEighths = 2, kBlendEighths = 4;
// A moving layer's see-through runs fewer clear or opaque pixels apart than this are blended
// together.
constexpr int kBlendGap = 16;

// A hash of the bytes of what a drawing call depends on: eight bytes a step, each mixed in
// with a multiply and a shift (an outline's points are hashed every frame), then FNV-1a over
// the last few.
class Hasher {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
            h_ ^= h_ >> 29;
        }
        for (; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    Hasher& add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
        return *this;
    }
    Hasher& add(std::string_view text) {
        add(text.size());
        bytes(text.data(), text.size());
        return *this;
    }
    Hasher& add(const Paint& p) { return add(p.kind).add(p.from).add(p.to); }
    template <class T>
    Hasher& add_all(std::span<const T> values) {
        add(values.size());
        bytes(values.data(), values.size_bytes());
        return *this;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

enum class Op : std::uint8_t { Clear, Fill, Stroke, Triangles, Glow, Image, Text, Layer };

inline bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// SDL_IntersectRect, inline (every recorded call asks it): empty when they do not meet.
inline SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return {0, 0, 0, 0};
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// SDL_HasIntersection, inline: both non-empty and overlapping on both axes.
inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return !empty(a) && !empty(b) && std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) &&
           std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

inline bool contains(const SDL_Rect& outer, const SDL_Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

// Adds to `out` the part of `from` outside `hole`, as up to four rectangles.
inline void subtract(const SDL_Rect& from, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
    if (from.w <= 0 || from.h <= 0) return;
    if (!SDL_HasIntersection(&from, &hole)) {
        out.push_back(from);
        return;
    }
    const int top = std::max(from.y, hole.y), bottom = std::min(from.y + from.h, hole.y + hole.h);
    if (from.y < hole.y) out.push_back({from.x, from.y, from.w, hole.y - from.y});
    if (from.y + from.h > hole.y + hole.h) out.push_back({from.x, hole.y + hole.h, from.w, from.y + from.h - hole.y - hole.h});
    if (from.x < hole.x) out.push_back({from.x, top, hole.x - from.x, bottom - top});
    if (from.x + from.w > hole.x + hole.w) out.push_back({hole.x + hole.w, top, from.x + from.w - hole.x - hole.w, bottom - top});
}

}  // namespace engine::render::canvas_parts
