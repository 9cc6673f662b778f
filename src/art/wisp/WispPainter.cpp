#include "art/wisp/WispPainter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Transform2D;
using engine::render::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Color alpha(Color c, float a) { return {c.r, c.g, c.b, static_cast<std::uint8_t>(std::clamp(c.a * a, 0.0f, 255.0f))}; }
Color mix(Color a, Color b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
Vec2 polar(float degrees, float r) {
    const float a = degrees * kPi / 180;
    return {std::cos(a) * r, std::sin(a) * r};
}
Vec2 rotate(Vec2 v, float degrees) {
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec2 quad(Vec2 a, Vec2 ctrl, Vec2 b, float t) {
    const float u = 1 - t;
    return a * (u * u) + ctrl * (2 * u * t) + b * (t * t);
}

// A rounded stroke: a line with round ends.
void capsule(Canvas& c, Vec2 a, Vec2 b, float r, Color color) {
    c.draw_line(a, b, 2 * r, color);
    c.fill_circle(a, r, color);
    c.fill_circle(b, r, color);
}

// A leaf-like ear: two bowed sides meeting at a soft point.
std::vector<Vec2> ear_shape(Vec2 base, float width, float height, float tilt) {
    std::vector<Vec2> pts;
    const Vec2 left = base + rotate({-width / 2, 0}, tilt);
    const Vec2 right = base + rotate({width / 2, 0}, tilt);
    const Vec2 tip = base + rotate({width * 0.08f, -height}, tilt);
    const Vec2 c1 = base + rotate({-width * 0.62f, -height * 0.55f}, tilt);
    const Vec2 c2 = base + rotate({width * 0.58f, -height * 0.5f}, tilt);
    constexpr int n = 14;
    for (int i = 0; i <= n; ++i) pts.push_back(quad(left, c1, tip, i / float(n)));
    for (int i = 1; i <= n; ++i) pts.push_back(quad(tip, c2, right, i / float(n)));
    return pts;
}

// The tail: a fluffy plume along a cubic spine, thin at the root, fullest past the middle and
// ending in a soft point.
struct Tail {
    std::vector<Vec2> outline;
    std::vector<Vec2> tip;  // the pale end of the plume
    std::vector<std::vector<Vec2>> strands;  // faint fur lines
    Vec2 end;
};

Vec2 cubic(const Vec2 (&c)[4], float t) {
    const float u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

Tail tail_shape(const Vec2 (&ctrl)[4], float swing, float wave_s, float wave_c, float width) {
    constexpr int n = 40;
    std::vector<Vec2> spine(n + 1), normal(n + 1);
    std::vector<float> half(n + 1);
    for (int i = 0; i <= n; ++i) {
        const float u = i / float(n);
        // The whole tail swings about its root; the wave bends it more towards the tip.
        const float bend = swing * u + (wave_s * std::cos(u * 2.4f) - wave_c * std::sin(u * 2.4f)) * u * u;
        spine[i] = ctrl[0] + rotate(cubic(ctrl, u) - ctrl[0], bend);
        const float body = std::sin(kPi * std::pow(u, 0.8f));
        half[i] = width * std::pow(std::max(body, 0.0f), 0.85f) * (0.5f + 0.6f * u) + 3.5f * (1 - u);
    }
    for (int i = 0; i <= n; ++i) {
        const Vec2 d = spine[std::min(i + 1, n)] - spine[std::max(i - 1, 0)];
        const float len = std::max(std::hypot(d.x, d.y), 1e-3f);
        normal[i] = {-d.y / len, d.x / len};
    }
    Tail t;
    t.end = spine[n];
    for (int i = 0; i <= n; ++i) t.outline.push_back(spine[i] + normal[i] * half[i]);
    for (int i = n; i >= 0; --i) t.outline.push_back(spine[i] - normal[i] * half[i]);
    // The pale tip begins along a bowed line, further out at the edges than in the middle.
    const int from = n * 70 / 100;
    for (int i = from; i <= n; ++i) t.tip.push_back(spine[i] + normal[i] * (half[i] + 0.6f));
    for (int i = n; i >= from; --i) t.tip.push_back(spine[i] - normal[i] * (half[i] + 0.6f));
    const int back = n * 64 / 100;
    for (int k = 1; k < 8; ++k) {
        const float f = k / 8.0f;
        const float side = 1 - 2 * f;
        const float w = 1 - side * side;  // 0 at the edges, 1 in the middle
        const int i = static_cast<int>(std::lround(from - (from - back) * w));
        t.tip.push_back(spine[i] - normal[i] * (half[i] * side));
    }
    for (float off : {-0.45f, 0.1f, 0.55f}) {
        std::vector<Vec2> strand;
        for (int i = n / 5; i <= n * 3 / 4; ++i) strand.push_back(spine[i] + normal[i] * (half[i] * off));
        t.strands.push_back(std::move(strand));
    }
    return t;
}

void draw_eye(Canvas& c, Vec2 at, float rx, float ry, float open, float look, const WispPalette& pal, float glint) {
    if (open < 0.16f) {
        // Closed: a soft downward curve, like a contented smile.
        std::vector<Vec2> arc;
        for (int i = 0; i <= 10; ++i) {
            const float t = i / 10.0f;
            arc.push_back(at + Vec2{(t - 0.5f) * rx * 2.1f, ry * 0.15f + std::sin(t * kPi) * ry * 0.32f});
        }
        c.stroke_polyline(arc, 3.2f, pal.eye);
        return;
    }
    const float h = ry * open;
    const Vec2 centre = at + Vec2{0, ry - h};  // the lid comes down from above
    c.fill_ellipse({centre.x - rx, centre.y - h, rx * 2, h * 2},
                   Paint::vertical(mix(pal.eye, {0, 0, 0, 255}, 0.25f), mix(pal.eye, pal.aura, 0.35f)));
    if (open > 0.45f) {
        const Vec2 shine = centre + Vec2{rx * 0.28f + look * rx * 0.2f, -h * 0.42f};
        c.fill_circle(shine, rx * 0.42f, alpha(pal.eye_shine, 0.95f));
        c.fill_circle(centre + Vec2{-rx * 0.3f + look * rx * 0.15f, h * 0.42f}, rx * 0.18f, alpha(pal.eye_shine, 0.7f));
        c.draw_glow(shine, rx * (0.8f + 0.15f * glint), alpha(pal.eye_shine, 0.35f), Blend::Additive);
    }
}

}  // namespace

Rect WispPainter::bounds(const WispLook& look) {
    const float s = look.scale;
    return {look.feet.x - 110 * s, look.feet.y - 200 * s, 220 * s, 212 * s};
}

void WispPainter::draw(Canvas& c, const WispLook& look, const WispPose& p) {
    const WispPalette& pal = look.palette;
    const float sit = std::clamp(p.sit, 0.0f, 1.0f);
    const float breath = std::clamp(p.breath, -1.5f, 1.5f);
    const float open = std::clamp((1 - p.blink) * (1 - 0.45f * std::clamp(p.calm, 0.0f, 1.0f)), 0.0f, 1.0f);
    const float glow = 1 + 0.22f * std::clamp(p.glow, -1.0f, 1.0f);
    const float t = look.time;

    // Shadow and aura sit on the ground and in the world, outside the figure's own motion.
    {
        c.push_transform(Transform2D::translation(look.feet) * Transform2D::scaling(look.scale, look.scale * 0.2f));
        c.draw_glow({0, 0}, 80 + 0.8f * p.bob, pal.shadow);
        c.draw_glow({0, 0}, 50 + 0.5f * p.bob, pal.shadow);
        c.pop_transform();
    }
    const Vec2 aura_centre = look.feet + Vec2{look.facing * 6 * look.scale, (-92 + p.bob) * look.scale};
    c.draw_glow(aura_centre, 190 * look.scale * glow, alpha(pal.aura, 0.7f), Blend::Additive);
    c.draw_glow(aura_centre, 110 * look.scale * glow, alpha(pal.aura, 0.9f), Blend::Additive);

    c.push_transform(Transform2D::translation(look.feet + Vec2{0, p.bob * look.scale}) *
                     Transform2D::scaling(look.scale * look.facing, look.scale));

    // Walking gait: the far pair steps opposite the near pair; feet lift on the forward swing.
    // sign +1 is the near front / far back pair, -1 the other pair (half a cycle later).
    auto foot = [&](float sign) {
        return Vec2{sign * p.step_s * 13, -std::max(0.0f, sign * p.step_c) * 9};
    };
    const float body_lean = -16 * sit + 5 * p.step_s * p.step_c;
    const Vec2 body_c{lerp(0, -6, sit), lerp(-56, -58, sit) - 1.5f * breath};
    const float brx = 47 * (1 - 0.012f * breath), bry = 33 * (1 + 0.04f * breath);
    const Vec2 hip_pivot{-30, -36};
    auto body_space = [&](Vec2 v) { return hip_pivot + rotate(v - hip_pivot, body_lean); };

    // Tail, behind everything else. Standing it rises behind in an S; sitting it lies along
    // the ground and curls up at the end.
    {
        const Vec2 stand_ctrl[4] = {{-38, -56}, {-100, -46}, {-150, -112}, {-104, -182}};
        const Vec2 sit_ctrl[4] = {{-50, -26}, {-118, -4}, {-164, -30}, {-140, -112}};
        Vec2 ctrl[4];
        for (int i = 0; i < 4; ++i) ctrl[i] = lerp(body_space(stand_ctrl[i]), sit_ctrl[i], sit);
        Tail tail = tail_shape(ctrl, p.tail, p.tail_wave_s, p.tail_wave_c, 33);
        c.draw_glow(lerp(ctrl[1], ctrl[2], 0.5f), 90, alpha(pal.aura, 0.45f), Blend::Additive);
        c.fill_polygon(tail.outline, Paint::vertical(pal.body_light, pal.body_deep));
        for (const auto& strand : tail.strands) c.stroke_polyline(strand, 2.2f, alpha(pal.fluff, 0.35f));
        c.fill_polygon(tail.tip, Paint::vertical(pal.fluff, mix(pal.fluff, pal.body_light, 0.6f)));
        c.draw_glow(tail.end, 34, alpha(pal.core_glow, 0.8f), Blend::Additive);
    }

    const Color leg_near = mix(pal.body_deep, pal.body_light, 0.45f);
    const Color leg_far = pal.shade;
    const float leg_r = 9.5f;
    // Legs come out from under the body, so all four are drawn before it: the far pair darker.
    auto leg = [&](Vec2 hip, Vec2 paw, Color color) {
        capsule(c, hip, paw, leg_r, color);
        c.fill_ellipse({paw.x - 11, paw.y - 3, 22, 12}, color);
    };
    const Vec2 far_back_paw = lerp(Vec2{-20, -leg_r} + foot(-1), Vec2{-4, -6}, sit);
    const Vec2 far_front_paw = lerp(Vec2{26, -leg_r} + foot(1), Vec2{30, -leg_r}, sit);
    const Vec2 near_back_paw = lerp(Vec2{-8, -leg_r} + foot(1), Vec2{8, -5}, sit);
    const Vec2 near_front_paw = lerp(Vec2{38, -leg_r} + foot(-1), Vec2{44, -leg_r}, sit);
    if (sit < 0.9f) leg(body_space({-22, -40}), far_back_paw, alpha(leg_far, 1 - sit));
    leg(body_space({26, -40}), far_front_paw, leg_far);
    if (sit < 0.9f) leg(body_space({-8, -38}), near_back_paw, alpha(leg_near, 1 - sit));
    leg(body_space({38, -40}), near_front_paw, leg_near);

    // Body.
    {
        c.push_transform(Transform2D::rotation(body_lean, hip_pivot));
        // Sitting, the haunch rounds out the back and bottom.
        if (sit > 0.01f) {
            const Vec2 h{-22, -32};
            c.fill_ellipse({h.x - 40, h.y - 30, 80, 62}, Paint::vertical(alpha(mix(pal.body_light, pal.body_deep, 0.55f), sit),
                                                                         alpha(pal.body_deep, sit)));
        }
        c.fill_ellipse({body_c.x - brx, body_c.y - bry, brx * 2, bry * 2}, Paint::vertical(pal.body_light, pal.body_deep));
        c.draw_glow(body_c + Vec2{4, -4}, 44, alpha(pal.core_glow, 0.55f + 0.1f * breath), Blend::Additive);
        // Chest fluff, pale, under the chin.
        const Vec2 fc = body_c + Vec2{30, -6};
        c.fill_ellipse({fc.x - 20, fc.y - 22, 40, 46}, Paint::vertical(alpha(pal.fluff, 0.95f), alpha(pal.fluff, 0.0f)));
        c.pop_transform();
    }
    if (sit > 0.3f) {
        // The folded hind paw rests in front of the haunch.
        c.fill_ellipse({near_back_paw.x - 16, near_back_paw.y - 8, 32, 16},
                       alpha(leg_near, std::min(1.0f, (sit - 0.3f) * 2)));
    }

    // Head: big and round, with cheek tufts, a pale muzzle, ears and eyes.
    {
        const Vec2 neck = body_space({30, -76}) + Vec2{0, lerp(0, -6, sit)};
        const Vec2 head_c = neck + Vec2{2, -30 - 0.8f * breath};
        c.push_transform(Transform2D::rotation(p.head_tilt + 4 * sit, neck));

        const float ear_far = -22 - p.ear * 0.5f, ear_near = 18 + p.ear;
        auto far_ear = ear_shape(head_c + Vec2{-22, -26}, 30, 46, ear_far);
        auto near_ear = ear_shape(head_c + Vec2{20, -30}, 32, 50, ear_near);
        c.fill_polygon(far_ear, Paint::vertical(pal.body_light, pal.shade));
        c.fill_polygon(ear_shape(head_c + Vec2{-21, -27}, 17, 31, ear_far), alpha(pal.inner_ear, 0.75f));

        // Head outline: a circle widened into cheek tufts at the lower sides.
        std::vector<Vec2> head;
        for (int i = 0; i < 48; ++i) {
            const float a = i / 48.0f * 2 * kPi;
            const float side = std::pow(std::abs(std::cos(a)), 6.0f) * std::max(0.0f, std::sin(a) + 0.35f);
            const float r = 41 * (1 + 0.16f * side);
            head.push_back(head_c + Vec2{std::cos(a) * r * 1.08f, std::sin(a) * r * 0.93f});
        }
        c.fill_polygon(head, Paint::vertical(pal.body_light, mix(pal.body_light, pal.body_deep, 0.7f)));

        c.fill_polygon(near_ear, Paint::vertical(pal.body_light, mix(pal.body_light, pal.body_deep, 0.6f)));
        c.fill_polygon(ear_shape(head_c + Vec2{21, -31}, 18, 34, ear_near), alpha(pal.inner_ear, 0.85f));

        const Vec2 face = head_c + Vec2{6 + p.look * 2, 4};
        c.fill_ellipse({face.x - 20, face.y + 2, 40, 24}, alpha(pal.fluff, 0.9f));
        c.draw_glow(head_c + Vec2{0, -6}, 40, alpha(pal.core_glow, 0.45f), Blend::Additive);

        // Brow mark: a tiny four-point star that glows.
        {
            const Vec2 m = head_c + Vec2{4, -24};
            const float tw = 1 + 0.15f * std::sin(t * 2.3f);
            Vec2 star[8];
            for (int i = 0; i < 8; ++i) star[i] = m + polar(i * 45 - 90, (i % 2 ? 1.6f : 5.5f) * tw);
            c.draw_glow(m, 12 * tw, alpha(pal.mark, 0.6f), Blend::Additive);
            c.fill_polygon(star, pal.mark);
        }

        const float glint = std::sin(t * 1.7f);
        draw_eye(c, face + Vec2{-19, -10}, 8.5f, 12, open, p.look, pal, glint);
        draw_eye(c, face + Vec2{17, -10}, 9.5f, 13, open, p.look, pal, glint);
        c.draw_glow(face + Vec2{-31, 6}, 11, pal.blush);
        c.draw_glow(face + Vec2{32, 6}, 12, pal.blush);

        // Nose and a small soft mouth.
        c.fill_ellipse({face.x - 4.5f, face.y + 3, 9, 6}, mix(pal.eye, pal.body_deep, 0.2f));
        std::vector<Vec2> mouth;
        for (int i = 0; i <= 12; ++i) {
            const float u = i / 12.0f;
            mouth.push_back(face + Vec2{(u - 0.5f) * 14, 11 + std::abs(std::sin(u * 2 * kPi)) * 2.6f});
        }
        c.stroke_polyline(mouth, 1.8f, alpha(mix(pal.eye, pal.body_deep, 0.3f), 0.85f));
        c.pop_transform();
    }
    c.pop_transform();
}

}  // namespace art
