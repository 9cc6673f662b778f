/*
 * Supplies the small value types and the design-space size that layout, drawing and hit testing
 * share, each comparable member by member.
 */
#pragma once
// Plain geometry and colour types of the renderer, in design units (1920x1080, origin top-left).

#include <cstdint>

namespace engine::render {

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1080;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // The left and top edges count as inside, the right and bottom ones do not: with x 0 and w 10,
    // 0 is in and 10 is out.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine::render
