#include "art/mandala/MandalaArt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/SpriteStore.hpp"
#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

// How one mandala is built: its palette (from the centre outwards) and the symmetry and
// shape of each ring.
struct Ring {
    int count;          // petals (or dots) round the ring
    float inner, outer; // fractions of the radius
    float width;        // petal half-width as a fraction of its length
    int kind;           // 0 petal, 1 pointed leaf, 2 dots, 3 rays, 4 scallops
    float offset;       // turn of the ring, in petals
};

struct Design {
    std::array<Color, 5> palette;
    Color glow;
    std::vector<Ring> rings;
};

const std::array<Design, MandalaArt::kCount>& Designs() {
    static const std::array<Design, MandalaArt::kCount> designs = {{
        // 0 Lotus: rose and gold petals on three rings.
        {{Color{255, 236, 190, 255}, {250, 178, 150, 255}, {232, 122, 138, 255}, {190, 86, 132, 255}, {120, 62, 118, 255}},
         {255, 190, 170, 255},
         {{8, 0.10f, 0.34f, 0.42f, 0, 0}, {12, 0.22f, 0.58f, 0.36f, 0, 0.5f}, {16, 0.40f, 0.82f, 0.30f, 1, 0},
          {32, 0.86f, 0.90f, 0, 2, 0}, {16, 0.60f, 1.0f, 0.22f, 4, 0.5f}}},
        // 1 Sun: gold rays round a warm disc.
        {{Color{255, 248, 214, 255}, {255, 214, 120, 255}, {246, 170, 80, 255}, {222, 116, 60, 255}, {160, 72, 52, 255}},
         {255, 210, 120, 255},
         {{10, 0.08f, 0.30f, 0.45f, 0, 0}, {20, 0.26f, 0.62f, 0.18f, 3, 0}, {20, 0.34f, 0.74f, 0.22f, 1, 0.5f},
          {40, 0.80f, 0.84f, 0, 2, 0}, {10, 0.70f, 1.0f, 0.30f, 1, 0}}},
        // 2 Moon: silver and lilac, soft and round.
        {{Color{244, 244, 255, 255}, {200, 206, 244, 255}, {158, 160, 224, 255}, {116, 112, 190, 255}, {78, 70, 146, 255}},
         {200, 200, 255, 255},
         {{6, 0.10f, 0.36f, 0.55f, 0, 0}, {12, 0.28f, 0.60f, 0.40f, 4, 0}, {24, 0.56f, 0.64f, 0, 2, 0},
          {12, 0.50f, 0.90f, 0.32f, 0, 0.5f}, {24, 0.92f, 0.96f, 0, 2, 0.5f}}},
        // 3 Ocean: teal waves of scallops.
        {{Color{226, 252, 248, 255}, {150, 228, 222, 255}, {80, 190, 200, 255}, {44, 130, 170, 255}, {30, 80, 130, 255}},
         {130, 230, 230, 255},
         {{8, 0.08f, 0.30f, 0.50f, 4, 0}, {16, 0.24f, 0.56f, 0.30f, 0, 0.5f}, {16, 0.44f, 0.76f, 0.34f, 4, 0},
          {24, 0.62f, 0.96f, 0.20f, 1, 0.5f}, {48, 0.78f, 0.80f, 0, 2, 0}}},
        // 4 Forest: green leaves and moss dots.
        {{Color{240, 250, 214, 255}, {182, 222, 150, 255}, {120, 186, 120, 255}, {70, 140, 100, 255}, {44, 96, 80, 255}},
         {190, 240, 170, 255},
         {{5, 0.08f, 0.34f, 0.40f, 1, 0}, {10, 0.24f, 0.60f, 0.30f, 1, 0.5f}, {20, 0.46f, 0.84f, 0.24f, 1, 0},
          {20, 0.66f, 0.70f, 0, 2, 0.5f}, {40, 0.90f, 0.94f, 0, 2, 0}}},
        // 5 Star: a night star of many points.
        {{Color{255, 250, 230, 255}, {250, 220, 150, 255}, {140, 150, 230, 255}, {90, 96, 190, 255}, {52, 56, 130, 255}},
         {255, 236, 170, 255},
         {{8, 0.06f, 0.40f, 0.20f, 3, 0}, {8, 0.10f, 0.62f, 0.20f, 1, 0.5f}, {16, 0.40f, 0.86f, 0.16f, 1, 0},
          {32, 0.70f, 0.74f, 0, 2, 0}, {16, 0.80f, 1.0f, 0.14f, 3, 0.5f}}},
        // 6 Ember: deep reds round a bright heart.
        {{Color{255, 240, 200, 255}, {255, 180, 100, 255}, {236, 110, 70, 255}, {180, 60, 60, 255}, {110, 36, 56, 255}},
         {255, 150, 90, 255},
         {{12, 0.08f, 0.30f, 0.30f, 1, 0}, {12, 0.22f, 0.54f, 0.40f, 0, 0.5f}, {24, 0.50f, 0.58f, 0, 2, 0},
          {24, 0.52f, 0.92f, 0.20f, 1, 0}, {12, 0.86f, 1.0f, 0.40f, 4, 0.5f}}},
        // 7 Dawn: peach and sky blue.
        {{Color{255, 246, 226, 255}, {255, 206, 170, 255}, {240, 160, 170, 255}, {150, 170, 220, 255}, {90, 110, 170, 255}},
         {255, 210, 190, 255},
         {{7, 0.08f, 0.32f, 0.46f, 0, 0}, {14, 0.26f, 0.56f, 0.34f, 4, 0.5f}, {14, 0.36f, 0.80f, 0.28f, 0, 0},
          {28, 0.84f, 0.88f, 0, 2, 0}, {28, 0.60f, 1.0f, 0.12f, 3, 0.5f}}},
        // 8 Crystal: cool facets of ice and violet.
        {{Color{248, 252, 255, 255}, {200, 236, 255, 255}, {150, 200, 250, 255}, {150, 140, 230, 255}, {90, 80, 170, 255}},
         {190, 230, 255, 255},
         {{6, 0.06f, 0.36f, 0.34f, 1, 0}, {6, 0.20f, 0.64f, 0.30f, 1, 0.5f}, {12, 0.44f, 0.86f, 0.22f, 1, 0},
          {18, 0.70f, 1.0f, 0.18f, 1, 0.5f}, {36, 0.62f, 0.65f, 0, 2, 0}}},
    }};
    return designs;
}

Vec2 Polar(Vec2 c, float radius, float angle) { return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}; }

// One petal from radius r0 to r1 along `angle`: a rounded teardrop (kind 0) or a pointed leaf
// (kind 1), as a polygon in the canvas's space.
std::vector<Vec2> Petal(Vec2 c, float r0, float r1, float halfWidth, float angle, bool pointed) {
    std::vector<Vec2> pts;
    const int n = 18;
    const float len = r1 - r0;
    const Vec2 dir{std::cos(angle), std::sin(angle)}, side{-dir.y, dir.x};
    auto at = [&](float along, float across) {
        return Vec2{c.x + dir.x * (r0 + along) + side.x * across, c.y + dir.y * (r0 + along) + side.y * across};
    };
    // The half-width along the petal; the sine is kept from going below zero at the tip, where
    // rounding would otherwise hand pow() a negative number.
    auto width = [pointed](float t) {
        const float s = std::max(0.0f, std::sin(t * kPi));
        return pointed ? s * (1 - 0.35f * t) : std::pow(s, 0.8f) * (0.7f + 0.3f * t);
    };
    for (int i = 0; i <= n; ++i) {
        const float t = i / float(n);
        pts.push_back(at(t * len, width(t) * halfWidth * len));
    }
    for (int i = n - 1; i > 0; --i) {
        const float t = i / float(n);
        pts.push_back(at(t * len, -width(t) * halfWidth * len));
    }
    return pts;
}

void DrawRing(Canvas& canvas, Vec2 c, float radius, const Ring& ring, Color fill, Color edge) {
    const float step = 2 * kPi / ring.count;
    const float r0 = ring.inner * radius, r1 = ring.outer * radius;
    for (int i = 0; i < ring.count; ++i) {
        const float a = (i + ring.offset) * step - kPi / 2;
        switch (ring.kind) {
            case 0:
            case 1: {
                const auto pts = Petal(c, r0, r1, ring.width, a, ring.kind == 1);
                canvas.fill_polygon(pts, Paint(fill));
                canvas.stroke_polyline(pts, std::max(1.0f, radius * 0.008f), edge, true);
                // A vein down the middle.
                canvas.draw_line(Polar(c, r0 + (r1 - r0) * 0.15f, a), Polar(c, r0 + (r1 - r0) * 0.75f, a),
                                 std::max(1.0f, radius * 0.006f), engine::ui::with_alpha(edge, 0.6f));
                break;
            }
            case 2:
                canvas.fill_circle(Polar(c, (r0 + r1) / 2, a), std::max(1.5f, radius * 0.022f), Paint(fill));
                break;
            case 3: {
                const Vec2 tip = Polar(c, r1, a);
                const Vec2 l = Polar(c, r0, a - step * ring.width), r = Polar(c, r0, a + step * ring.width);
                const Vec2 tri[] = {l, tip, r};
                canvas.fill_polygon(tri, Paint(fill));
                break;
            }
            case 4: {
                const Vec2 mid = Polar(c, (r0 + r1) / 2, a);
                const float rr = std::min((r1 - r0) / 2, radius * std::sin(step / 2) * (r0 + r1) / (2 * radius));
                canvas.fill_circle(mid, rr, Paint(fill));
                canvas.stroke_circle(mid, rr, std::max(1.0f, radius * 0.007f), edge);
                break;
            }
        }
    }
}

void Draw(Canvas& canvas, Rect r, const Design& d) {
    const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    const float radius = std::min(r.w, r.h) / 2 * 0.96f;
    canvas.draw_glow(c, radius * 1.12f, engine::ui::with_alpha(d.glow, 0.30f), Blend::Additive);
    // The ground disc and its rim.
    canvas.fill_circle(c, radius * 0.99f, Paint(engine::ui::with_alpha(d.palette[4], 0.55f)));
    canvas.stroke_circle(c, radius * 0.99f, std::max(1.5f, radius * 0.012f), engine::ui::with_alpha(d.palette[1], 0.8f));
    // Outer rings first, so the inner ones lie on top.
    for (int i = static_cast<int>(d.rings.size()) - 1; i >= 0; --i) {
        const int shade = std::clamp(4 - i, 1, 4);
        const Color fill = d.palette[shade];
        const Color edge = engine::ui::mix(d.palette[0], fill, 0.35f);
        DrawRing(canvas, c, radius, d.rings[i], fill, edge);
    }
    canvas.stroke_circle(c, radius * 0.42f, std::max(1.0f, radius * 0.008f), engine::ui::with_alpha(d.palette[0], 0.7f));
    canvas.fill_circle(c, radius * 0.11f, Paint(d.palette[1]));
    canvas.fill_circle(c, radius * 0.06f, Paint(d.palette[0]));
    canvas.draw_glow(c, radius * 0.2f, engine::ui::with_alpha(d.palette[0], 0.7f), Blend::Additive);
}

}  // namespace

const std::array<std::string, MandalaArt::kCount>& MandalaArt::Names() {
    static const std::array<std::string, kCount> names = {"Lotus", "Sun",  "Moon", "Ocean",  "Forest",
                                                          "Star",  "Ember", "Dawn", "Crystal"};
    return names;
}

engine::ui::Sprite MandalaArt::Make(int index) {
    if (index < 0 || index >= kCount) return {};
    engine::ui::Sprite sprite;
    sprite.name = std::string(kPathPrefix) + std::to_string(index);
    const Design* design = &Designs()[static_cast<std::size_t>(index)];
    sprite.draw = [design](Canvas& canvas, Rect r, double) { Draw(canvas, r, *design); };
    return sprite;
}

void MandalaArt::Publish() {
    for (int i = 0; i < kCount; ++i) engine::ui::SpriteStore::put(std::string(kPathPrefix) + std::to_string(i), Make(i));
}

}  // namespace art
