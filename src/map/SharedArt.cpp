/*
 * Builds sprites whose pictures are worked out at draw time: each factory returns a name and a
 * lambda, and nothing is painted until a canvas, a rectangle and a time are passed in. The three
 * status icons lay the same badge first and then put their own mark over it in one shared ink.
 * Sizes are fractions of the rectangle's shorter side and theme colours are read on each draw, so
 * no state is kept between frames.
 */
#include "map/SharedArt.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;
using engine::ui::mix;
using engine::ui::with_alpha;

namespace {

constexpr float kPi = 3.14159265358979f;

// A round badge: a glow behind, a soft gradient disc, a lighter rim and a gentle breathing.
void Badge(Canvas& c, Rect r, double time, Color base, Color deep) {
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // The shorter side sets the radius, so an oblong rectangle still gets a round badge: 200 by
    // 100 gives 100 / 2 * 0.8 = 40. The glow reaches up to 1.63 radii, about 65 here, and so
    // spills past the rectangle.
    const float rad = std::min(r.w, r.h) / 2 * 0.8f;
    // Runs between 0 and 1. The sine is taken in double and only then narrowed, so a large time
    // value does not lose its phase to float rounding.
    const float breathe = 0.5f + 0.5f * static_cast<float>(std::sin(time * 1.6));
    c.draw_glow(centre, rad * (1.55f + 0.08f * breathe), with_alpha(base, 0.35f + 0.1f * breathe), Blend::Additive);
    // A shade slightly larger and lower than the disc; the disc covers all but a thin crescent at
    // the bottom, so it must be drawn first.
    c.fill_circle({centre.x, centre.y + rad * 0.08f}, rad * 1.02f, Color{6, 8, 24, 90});
    c.fill_circle(centre, rad, Paint::vertical(mix(base, {255, 255, 255, 255}, 0.18f), deep));
    c.stroke_circle(centre, rad - 2, 3, Color{255, 255, 255, 70});
    // A highlight near the top, as if lit from above.
    c.fill_ellipse({centre.x - rad * 0.55f, centre.y - rad * 0.82f, rad * 1.1f, rad * 0.6f},
                   Paint::vertical({255, 255, 255, 70}, {255, 255, 255, 0}));
}

Color Ink() { return {255, 250, 240, 255}; }

}  // namespace

engine::ui::Sprite SharedArt::SuccessIcon() {
    return {"Success", {}, [](Canvas& c, Rect r, double t) {
                const auto& th = engine::ui::theme();
                Badge(c, r, t, th.success, {58, 150, 122, 255});
                const float s = std::min(r.w, r.h);
                // Top left corner of the centred square that the tick's fractions refer to.
                const Vec2 o{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2};
                const Vec2 tick[] = {{o.x + s * 0.31f, o.y + s * 0.52f},
                                     {o.x + s * 0.45f, o.y + s * 0.65f},
                                     {o.x + s * 0.70f, o.y + s * 0.38f}};
                c.stroke_polyline(tick, s * 0.085f, Ink());
                // Dots of half the stroke's width round off both ends and the corner of the tick.
                for (const Vec2& p : tick) c.fill_circle(p, s * 0.0425f, Ink());
            }};
}

engine::ui::Sprite SharedArt::WarningIcon() {
    return {"Warning", {}, [](Canvas& c, Rect r, double t) {
                const auto& th = engine::ui::theme();
                Badge(c, r, t, th.warning, {222, 136, 70, 255});
                const float s = std::min(r.w, r.h);
                const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
                const float w = s * 0.085f;
                // The bar ends at 0.05 s below the middle and the dot begins near 0.117 s, which
                // leaves a clear gap at any size.
                c.fill_rounded_rect({m.x - w / 2, m.y - s * 0.25f, w, s * 0.30f}, w / 2, Ink());
                c.fill_circle({m.x, m.y + s * 0.17f}, w * 0.62f, Ink());
            }};
}

engine::ui::Sprite SharedArt::ErrorIcon() {
    return {"Error", {}, [](Canvas& c, Rect r, double t) {
                const auto& th = engine::ui::theme();
                Badge(c, r, t, th.error, {188, 72, 88, 255});
                const float s = std::min(r.w, r.h);
                const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
                const float k = s * 0.14f, w = s * 0.085f;
                c.draw_line({m.x - k, m.y - k}, {m.x + k, m.y + k}, w, Ink());
                c.draw_line({m.x + k, m.y - k}, {m.x - k, m.y + k}, w, Ink());
                for (const Vec2 p : {Vec2{m.x - k, m.y - k}, Vec2{m.x + k, m.y + k}, Vec2{m.x + k, m.y - k},
                                     Vec2{m.x - k, m.y + k}})
                    c.fill_circle(p, w / 2, Ink());
            }};
}

std::array<engine::ui::Sprite, 3> SharedArt::StatusIcons() { return {SuccessIcon(), WarningIcon(), ErrorIcon()}; }

engine::ui::Sprite SharedArt::Spinner() {
    return {"Spinner", {}, [](Canvas& c, Rect r, double) {
                const auto& th = engine::ui::theme();
                const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
                const float rad = std::min(r.w, r.h) / 2 * 0.72f;
                c.draw_glow(centre, rad * 1.7f, with_alpha(th.glow, 0.16f), Blend::Additive);
                c.stroke_circle(centre, rad, rad * 0.05f, Color{255, 255, 255, 26});
                constexpr int kDots = 14;
                for (int i = 0; i < kDots; ++i) {
                    // The head leads clockwise; the tail thins and fades behind it.
                    const float f = static_cast<float>(i) / (kDots - 1);
                    // The last dot has f = 1 and sits at -90 degrees, the top; the first lies 279
                    // degrees behind it. With y pointing down, growing angles run clockwise, so
                    // the node must turn clockwise for the tail to trail.
                    const float a = -kPi / 2 - (1 - f) * kPi * 1.55f;
                    const Vec2 p{centre.x + rad * std::cos(a), centre.y + rad * std::sin(a)};
                    const Color col = with_alpha(mix(th.accent_deep, th.accent_soft, f), 0.18f + 0.82f * f * f);
                    c.fill_circle(p, rad * (0.05f + 0.085f * f), col);
                }
                // The same point as the last dot of the loop; change the two together or the glow
                // leaves the head.
                const Vec2 head{centre.x, centre.y - rad};
                c.draw_glow(head, rad * 0.5f, with_alpha(th.glow, 0.7f), Blend::Additive);
            }};
}
