/*
 * Draws small pictures from polygons, circles and lines, chosen by name. Draw passes the request
 * to one file-local function, and Sprite wraps Draw in a callback with a fixed colour. The
 * functions scale by the shorter side of the rectangle, so a picture keeps its proportions in an
 * oblong box. An unknown name draws nothing. Names are matched exactly, in Draw and separately in
 * IsStamp, so a new stamp has to be added to both.
 */
#include "painting/kit/StampArt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Theme.hpp"

namespace painting_kit {

using engine::render::Canvas;
using engine::render::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr engine::render::Color kInk{58, 50, 72, 255};

Vec2 Centre(engine::render::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Scales the colour channels and keeps alpha: 100 at 0.75 gives 75. The clamp comes before the
// cast because converting an out-of-range float to a byte is undefined.
engine::render::Color Shade(engine::render::Color c, float k) {
    auto f = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * k, 0.0f, 255.0f)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

void Star(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float R = std::min(r.w, r.h) * 0.5f, inner = R * 0.45f;
    std::vector<Vec2> pts;
    // Ten corners 36 degrees apart, starting at -90, which points up because y grows downwards.
    // Even corners use the outer radius and odd ones the inner: with R = 40 they alternate between
    // 40 and 18.
    for (int i = 0; i < 10; ++i) {
        const float a = (-90 + i * 36) * kPi / 180, rr = (i % 2) ? inner : R;
        pts.push_back({o.x + rr * std::cos(a), o.y + rr * std::sin(a)});
    }
    c.fill_polygon(pts, engine::render::Paint::vertical(engine::ui::mix(col, {255, 255, 255, 255}, 0.25f), col));
    // The outline is 5% of the radius but at least 1.5, so small stars keep a visible edge: R = 42
    // gives 2.1, while R = 20 would give 1 and gets 1.5.
    c.stroke_polyline(pts, std::max(1.5f, R * 0.05f), Shade(col, 0.7f), true);
}

void Heart(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    std::vector<Vec2> pts;
    for (int i = 0; i < 64; ++i) {
        const float t = 2 * kPi * i / 64;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Dividing by 17 fits the curve to `s`: at t = pi the formula gives y = -13 - 5 + 2 - 1 =
        // -17, so the lower tip lies `s` below the centre before the small downward shift. The y
        // term is subtracted because the curve's y grows upwards and the canvas's downwards.
        pts.push_back({o.x + x * s / 17, o.y - y * s / 17 + s * 0.08f});
    }
    c.fill_polygon(pts, engine::render::Paint::vertical(engine::ui::mix(col, {255, 255, 255, 255}, 0.25f), col));
    c.stroke_polyline(pts, std::max(1.5f, s * 0.05f), Shade(col, 0.7f), true);
}

void Leaf(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    std::vector<Vec2> pts;
    // The upper edge, from the left tip at -0.9 s to the right tip at +0.9 s, both included.
    for (int i = 0; i <= 32; ++i) {
        const float t = static_cast<float>(i) / 32;
        pts.push_back({o.x - s * 0.9f + 1.8f * s * t, o.y - s * 0.55f * std::sin(kPi * t)});
    }
    // The lower edge runs back from right to left so that the points form one continuous outline.
    // It covers 31 to 1 only, since the first loop already added both tips.
    for (int i = 31; i > 0; --i) {
        const float t = static_cast<float>(i) / 32;
        pts.push_back({o.x - s * 0.9f + 1.8f * s * t, o.y + s * 0.55f * std::sin(kPi * t)});
    }
    c.fill_polygon(pts, engine::render::Paint::horizontal(col, engine::ui::mix(col, {255, 255, 255, 255}, 0.2f)));
    const engine::render::Color vein = Shade(col, 0.7f);
    c.draw_line({o.x - s * 0.9f, o.y}, {o.x + s * 0.8f, o.y}, std::max(1.5f, s * 0.06f), vein);
    // Side veins leave the midrib in pairs at -0.2 s, 0.2 s and 0.6 s from the centre, slanting
    // towards the right tip.
    for (int i = 1; i <= 3; ++i) {
        const float x = o.x - s * 0.6f + i * s * 0.4f;
        c.draw_line({x, o.y}, {x + s * 0.2f, o.y - s * 0.28f}, std::max(1.0f, s * 0.04f), vein);
        c.draw_line({x, o.y}, {x + s * 0.2f, o.y + s * 0.28f}, std::max(1.0f, s * 0.04f), vein);
    }
}

void Blossom(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    // Petal centres sit 0.5 s out with radius 0.42 s, so the flower reaches 0.92 s. Neighbouring
    // petals overlap, and each one is filled and outlined before the next, so later petals cover
    // the edges of earlier ones.
    for (int i = 0; i < 5; ++i) {
        const float a = (-90 + i * 72) * kPi / 180;
        const Vec2 p{o.x + s * 0.5f * std::cos(a), o.y + s * 0.5f * std::sin(a)};
        c.fill_circle(p, s * 0.42f, engine::render::Paint::vertical(engine::ui::mix(col, {255, 255, 255, 255}, 0.3f), col));
        c.stroke_circle(p, s * 0.42f, std::max(1.0f, s * 0.04f), Shade(col, 0.75f));
    }
    // Drawn after the petals so that it covers the place where they meet.
    c.fill_circle(o, s * 0.26f, engine::render::Color{255, 236, 170, 255});
    c.stroke_circle(o, s * 0.26f, std::max(1.0f, s * 0.04f), {214, 170, 90, 255});
}

void Pencil(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    // Drawn pointing down-left, its tip at the bottom-left of the box.
    const Vec2 tip{o.x - s * 0.8f, o.y + s * 0.8f}, d{0.7071f, -0.7071f}, n{0.7071f, 0.7071f};
    const float w = s * 0.22f;
    // `d` is a unit step along the shaft and `n` one across it. The sharpened part ends 0.45 s
    // from the tip and the shaft 2 s from it, which puts the far end about 0.61 s right of and
    // above the centre.
    const Vec2 cone = tip + d * (s * 0.45f), end = tip + d * (s * 2.0f);
    std::vector<Vec2> body{cone + n * w, end + n * w, end - n * w, cone - n * w};
    c.fill_polygon(body, engine::render::Color{246, 196, 110, 255});
    std::vector<Vec2> wood{tip, cone + n * w, cone - n * w};
    c.fill_polygon(wood, engine::render::Color{240, 218, 180, 255});
    // The lead goes 0.18 / 0.45 = 0.4 of the way up the cone and is 0.4 as wide there, so its
    // sides follow the cone's edges.
    std::vector<Vec2> lead{tip, tip + d * (s * 0.18f) + n * (w * 0.4f), tip + d * (s * 0.18f) - n * (w * 0.4f)};
    // Only the lead takes the caller's colour. It is filled after the wood, which would otherwise
    // hide it, and before the outlines.
    c.fill_polygon(lead, col);
    c.stroke_polyline(body, 2, kInk, true);
    c.stroke_polyline(wood, 2, kInk, true);
}

void Brush(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    const Vec2 tip{o.x - s * 0.8f, o.y + s * 0.8f}, d{0.7071f, -0.7071f}, n{0.7071f, 0.7071f};
    const Vec2 ferrule = tip + d * (s * 0.62f), handle = tip + d * (s * 2.0f);
    // The bristles are the only part in the caller's colour. They widen to 0.4 s at the ferrule,
    // which is drawn 0.36 s wide.
    std::vector<Vec2> bristles{tip, ferrule + n * (s * 0.2f), ferrule - n * (s * 0.2f)};
    c.fill_polygon(bristles, col);
    c.stroke_polyline(bristles, 2, kInk, true);
    c.draw_line(ferrule, ferrule + d * (s * 0.3f), s * 0.36f, {196, 200, 214, 255});
    c.draw_line(ferrule + d * (s * 0.3f), handle, s * 0.2f, {156, 102, 76, 255});
}

void Bucket(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    const Vec2 o = Centre(r);
    const float s = std::min(r.w, r.h) * 0.5f;
    std::vector<Vec2> pail{{o.x - s * 0.6f, o.y - s * 0.35f}, {o.x + s * 0.5f, o.y - s * 0.35f},
                           {o.x + s * 0.38f, o.y + s * 0.75f}, {o.x - s * 0.48f, o.y + s * 0.75f}};
    c.fill_polygon(pail, engine::render::Paint::horizontal({206, 214, 230, 255}, {150, 160, 186, 255}));
    c.stroke_polyline(pail, 2, kInk, true);
    // Same width as the pail's top edge and centred on it at -0.35 s, so the paint seems to fill
    // the opening. It must follow the pail, whose fill would cover its lower half.
    c.fill_ellipse({o.x - s * 0.6f, o.y - s * 0.5f, s * 1.1f, s * 0.3f}, col);
    // Paint spilling over the lip.
    c.fill_circle({o.x + s * 0.62f, o.y - s * 0.05f}, s * 0.16f, col);
    c.fill_circle({o.x + s * 0.7f, o.y + s * 0.32f}, s * 0.12f, col);
    c.stroke_circle({o.x - s * 0.05f, o.y - s * 0.45f}, s * 0.55f, 2, kInk);
}

void Dot(Canvas& c, engine::render::Rect r, engine::render::Color col) {
    c.fill_circle(Centre(r), std::min(r.w, r.h) / 2, col);
}

// Ignores the colour and stays white with an ink outline. The tip is not at the box's corner: in a
// 100 by 100 box it lies at (30, 20), which matters when lining the picture up with a pointer
// position.
void Arrow(Canvas& c, engine::render::Rect r, engine::render::Color) {
    const Vec2 o{r.x + r.w * 0.3f, r.y + r.h * 0.2f};
    const float s = std::min(r.w, r.h) * 0.6f;
    std::vector<Vec2> pts{o, {o.x, o.y + s}, {o.x + s * 0.28f, o.y + s * 0.74f}, {o.x + s * 0.48f, o.y + s * 1.1f},
                          {o.x + s * 0.6f, o.y + s * 1.04f}, {o.x + s * 0.42f, o.y + s * 0.68f}, {o.x + s * 0.76f, o.y + s * 0.68f}};
    c.fill_polygon(pts, engine::render::Color{255, 255, 255, 255});
    c.stroke_polyline(pts, 2, kInk, true);
}

}  // namespace

// False for "Dot" as well as for the icons, although Draw knows them all.
bool StampArt::IsStamp(const std::string& name) {
    return name == "Star" || name == "Heart" || name == "Leaf" || name == "Blossom";
}

void StampArt::Draw(const std::string& name, Canvas& canvas, Rect r, Color color) {
    if (name == "Star") Star(canvas, r, color);
    else if (name == "Heart") Heart(canvas, r, color);
    else if (name == "Leaf") Leaf(canvas, r, color);
    else if (name == "Blossom") Blossom(canvas, r, color);
    else if (name == "Pencil") Pencil(canvas, r, color);
    else if (name == "Brush") Brush(canvas, r, color);
    else if (name == "Bucket") Bucket(canvas, r, color);
    else if (name == "Arrow") Arrow(canvas, r, color);
    else if (name == "Dot") Dot(canvas, r, color);
}

engine::ui::Sprite StampArt::Sprite(const std::string& name) {
    engine::ui::Sprite s;
    s.name = name;
    // The name is captured by value, so the callback stays valid after the caller's string is
    // gone.
    s.draw = [name](Canvas& c, Rect r, double) { Draw(name, c, r, kNeutral); };
    return s;
}

}  // namespace painting_kit
