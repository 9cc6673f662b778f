#include "engine/ui/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Theme.hpp"

namespace engine::ui::shapes {

using render::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

// Points around a rounded rectangle, the same count for every radius so that two outlines
// can be joined into a ring.
void outline(Rect r, float radius, int per_corner, std::vector<Vec2>& out) {
    out.clear();
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        const float start = -kPi / 2 + c * kPi / 2;
        for (int i = 0; i <= per_corner; ++i) {
            const float a = start + (kPi / 2) * i / per_corner;
            out.push_back({centres[c].x + radius * std::cos(a), centres[c].y + radius * std::sin(a)});
        }
    }
}

void ring(Canvas& canvas, Rect inner, float inner_radius, float width, Color in, Color out_color) {
    constexpr int kPer = 8;
    std::vector<Vec2> a, b;
    outline(inner, inner_radius, kPer, a);
    const Rect outer{inner.x - width, inner.y - width, inner.w + 2 * width, inner.h + 2 * width};
    outline(outer, inner_radius + width, kPer, b);
    std::vector<Vec2> pts;
    std::vector<Color> cols;
    pts.reserve(a.size() * 6);
    cols.reserve(a.size() * 6);
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        pts.insert(pts.end(), {a[i], b[i], b[j], a[i], b[j], a[j]});
        cols.insert(cols.end(), {in, out_color, out_color, in, out_color, in});
    }
    canvas.draw_triangles(pts, cols);
}

}  // namespace

Rect inset(Rect r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

void soft_shadow(Canvas& canvas, Rect r, float radius, float blur, Color color, bool hollow) {
    // A solid core that reaches half the blur in, then a ring that fades out beyond the edge,
    // so the shadow has no visible step.
    const float half = std::min(blur * 0.5f, std::min(r.w, r.h) * 0.25f);
    const Rect core = inset(r, half);
    if (!hollow) canvas.fill_rounded_rect(core, std::max(0.0f, radius - half), color);
    ring(canvas, core, std::max(0.0f, radius - half), blur + half, color, with_alpha(color, 0));
}

void glow_outline(Canvas& canvas, Rect r, float radius, float width, Color color) {
    ring(canvas, r, radius, width, color, with_alpha(color, 0));
}

void surface(Canvas& canvas, Rect r, float radius, Color top, Color bottom, bool shadow) {
    const Theme& t = theme();
    // The body hides the shadow's middle; through its slight translucency the middle would
    // darken it by a few hundredths, too little to see and not worth a second fill. A faded
    // surface shows what lies under it, so there the middle is drawn.
    if (shadow)
        soft_shadow(canvas, {r.x, r.y + t.shadow_blur * 0.35f, r.w, r.h}, radius, t.shadow_blur, t.shadow,
                    canvas.opacity() > 0.99f);
    canvas.fill_rounded_rect(r, radius, render::Paint::vertical(top, bottom));
    canvas.stroke_rounded_rect(inset(r, 0.75f), radius, 1.5f, t.panel_edge);
    // A faint sheen along the top edge, as light from above would leave.
    const float h = std::min(r.h * 0.5f, radius * 2.0f + 8);
    canvas.fill_rounded_rect({r.x + 2, r.y + 2, r.w - 4, h}, std::max(0.0f, radius - 2),
                             render::Paint::vertical({255, 255, 255, 22}, {255, 255, 255, 0}));
}

}  // namespace engine::ui::shapes
