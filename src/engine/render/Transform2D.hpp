#pragma once
// Transform2D: a 2D affine map (x' = a*x + c*y + tx, y' = b*x + d*y + ty) used by the canvas's
// transform stack and by hit testing. A value type; anyone may use it.
// Angles are degrees, clockwise on screen (y points down).

#include <cmath>

#include "engine/render/Types.hpp"

namespace engine::render {

struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform2D scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform2D rotation(float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Rotation or scaling about a pivot point instead of the origin.
    static Transform2D rotation(float degrees, Vec2 pivot) {
        return translation(pivot) * rotation(degrees) * translation(pivot * -1.0f);
    }
    static constexpr Transform2D scaling(float sx, float sy, Vec2 pivot) {
        return translation(pivot) * scaling(sx, sy) * translation(pivot * -1.0f);
    }

    // (this * o) applies o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float determinant() const { return a * d - b * c; }
    constexpr Transform2D inverse() const {
        const float det = determinant();
        if (det == 0) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // True when rectangles stay upright rectangles (no rotation, shear or mirroring).
    constexpr bool axis_aligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }
    // The mean length that a unit distance takes on under this transform.
    float mean_scale() const { return std::sqrt(std::fabs(determinant())); }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine::render
