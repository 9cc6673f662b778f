/*
 * Paints an evening room with a round window, paper screens, lanterns and incense, and supplies
 * the small sprites used with it. The room is layered from back to front in one pass, so the order
 * of the calls decides what covers what. Movement comes from the time argument alone, and
 * scattered details take their places from hashes of their index, so nothing is stored between
 * frames. The sprites wrap their drawing in lambdas and scale to the rectangle they are given,
 * while much of the room uses fixed offsets from the edges or the middle of its area.
 */
#include "meditation/DojoArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art/effects/Hash.hpp"
#include "engine/ui/Theme.hpp"

using engine::render::Blend;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::Paint;
using engine::render::Rect;
using engine::render::Vec2;
using engine::ui::Sprite;
using engine::ui::with_alpha;

namespace {

constexpr float kPi = 3.14159265358979f;

// The palette of the room at dusk.
constexpr Color kWallTop{58, 40, 58, 255}, kWallBottom{96, 62, 66, 255};
constexpr Color kBeam{52, 32, 34, 255}, kBeamLight{84, 54, 50, 255};
constexpr Color kPaper{255, 214, 160, 255}, kPaperDim{214, 160, 124, 255};
constexpr Color kTatamiFar{150, 132, 92, 255}, kTatamiNear{98, 84, 62, 255};
constexpr Color kSkyTop{52, 46, 108, 255}, kSkyMid{170, 96, 134, 255}, kSkyLow{255, 170, 120, 255};
constexpr Color kGlow{255, 190, 120, 255};

void Window(Canvas& c, Vec2 centre, float radius, float time) {
    // The sky, cut to a circle by drawing it in horizontal bands.
    c.fill_circle(centre, radius + 18, Paint(kBeam));
    // Two discs, one 18 and one 8 wider than the sky, leave a dark outer ring and a lighter inner
    // one once the sky covers their middle.
    c.fill_circle(centre, radius + 8, Paint(kBeamLight));
    const int bands = 48;
    for (int i = 0; i < bands; ++i) {
        // Band edges relative to the centre. With a radius of 250 each of the 48 bands is about
        // 10.4 high, and the first runs from -250 to about -239.6.
        const float y0 = -radius + 2 * radius * i / bands, y1 = -radius + 2 * radius * (i + 1) / bands;
        const float ym = (y0 + y1) / 2;
        // Half the chord of the circle at the band's middle height, by Pythagoras: the first band
        // has ym of about -244.8 and so a half width of about 50.8.
        const float half = std::sqrt(std::max(0.0f, radius * radius - ym * ym));
        const float t = (ym + radius) / (2 * radius);
        // Two gradients joined at 0.55, each stretched back to the range 0 to 1. The join falls a
        // tenth of the radius below the centre; moving it means changing 0.55 and 0.45 together,
        // or the colours jump.
        const Color col = t < 0.55f ? engine::ui::mix(kSkyTop, kSkyMid, t / 0.55f)
                                    : engine::ui::mix(kSkyMid, kSkyLow, (t - 0.55f) / 0.45f);
        // The extra 0.6 of height makes neighbouring bands overlap, so no hairline of the wood
        // behind shows between them.
        c.fill_rect({centre.x - half, centre.y + y0, 2 * half, y1 - y0 + 0.6f}, Paint(col));
    }
    // A low sun behind the hills and a first star.
    c.draw_glow({centre.x + radius * 0.25f, centre.y + radius * 0.55f}, radius * 0.75f, with_alpha(kGlow, 0.55f), Blend::Additive);
    c.fill_circle({centre.x + radius * 0.25f, centre.y + radius * 0.52f}, radius * 0.13f, Paint(Color{255, 214, 150, 255}));
    for (int i = 0; i < 14; ++i) {
        // The hash inputs depend on the index only, so the stars keep their places from frame to
        // frame. The absolute sine below puts them all in the upper half of the window.
        const float a = art::hash01(i * 7 + 1) * 2 * kPi, d = art::hash01(i * 13 + 5) * radius * 0.8f;
        const Vec2 p{centre.x + std::cos(a) * d, centre.y - std::abs(std::sin(a)) * d * 0.9f};
        // Each star has its own speed and phase, so they do not blink in step. The alpha moves
        // between 0.35 and 0.85 and no star goes out fully.
        const float tw = 0.5f + 0.5f * std::sin(time * (0.8f + art::hash01(i) * 1.5f) + i);
        c.fill_circle(p, 1.6f + art::hash01(i * 3) * 1.4f, Paint(with_alpha(Color{255, 246, 230, 255}, 0.35f + 0.5f * tw)));
    }
    // Two rows of hills, each clipped to the circle.
    auto hills = [&](float base, float lift, float phase, Color col) {
        // The outline runs along the ridge from left to right and then back along the lower arc of
        // the circle, which closes the shape without a clip on the canvas.
        std::vector<Vec2> pts;
        const int n = 40;
        for (int i = 0; i <= n; ++i) {
            const float u = i / float(n);
            const float x = centre.x - radius + 2 * radius * u;
            const float dx = x - centre.x;
            // At the two ends dx equals the radius and rounding could push the difference just
            // below zero; the max keeps the root from giving NaN.
            const float edge = std::sqrt(std::max(0.0f, radius * radius - dx * dx));
            float y = centre.y + base - lift * (0.6f + 0.4f * std::sin(u * 5.2f + phase));
            // The ridge is held between the upper and lower arc at this x. At the ends the edge is
            // 0, so the ridge meets the arc at the centre's height.
            y = std::min(y, centre.y + edge);
            pts.push_back({x, std::max(y, centre.y - edge)});
        }
        for (int i = n; i >= 0; --i) {
            const float x = centre.x - radius + 2 * radius * i / float(n);
            const float dx = x - centre.x;
            pts.push_back({x, centre.y + std::sqrt(std::max(0.0f, radius * radius - dx * dx))});
        }
        c.fill_polygon(pts, Paint(col));
    };
    // The far row first, then the darker near one over it. With a radius of 250 the far ridge lies
    // between 82.5 and 126.5 below the centre, the near one between 145 and 185, apart from where
    // the circle cuts them.
    hills(radius * 0.55f, radius * 0.22f, 1.3f, Color{120, 72, 110, 255});
    hills(radius * 0.78f, radius * 0.2f, 4.1f, Color{74, 48, 84, 255});
    // A drifting cloud.
    const float drift = std::fmod(time * 6.0f, radius * 2.6f) - radius * 1.3f;
    for (int k = 0; k < 3; ++k)
        c.fill_ellipse({centre.x + drift + k * 40 - 60, centre.y - radius * 0.35f - k * 6, 120 - k * 20.0f, 26},
                       Paint(with_alpha(Color{255, 200, 190, 255}, 0.25f)));
    // The lattice.
    c.draw_line({centre.x - radius, centre.y}, {centre.x + radius, centre.y}, 5, with_alpha(kBeam, 0.85f));
    c.draw_line({centre.x, centre.y - radius}, {centre.x, centre.y + radius}, 5, with_alpha(kBeam, 0.85f));
    // The ring goes on last, over the ends of the bands, the hills' edges and the tips of the
    // lattice.
    c.stroke_circle(centre, radius, 6, kBeam);
}

void Shoji(Canvas& c, Rect r, float glow) {
    c.fill_rect({r.x - 10, r.y - 10, r.w + 20, r.h + 20}, Paint(kBeam));
    // The glow, from 0 to 1, brightens the top colour only; the bottom stays dim whatever is
    // passed.
    c.fill_rect(r, Paint::vertical(engine::ui::mix(kPaperDim, kPaper, glow), kPaperDim));
    const int cols = 3, rows = 5;
    // Starting at 1 draws the inner bars only, since the frame already marks the outer edges. A
    // screen of 300 by 560 gets two upright and four level bars, with panes of 100 by 112.
    for (int i = 1; i < cols; ++i) {
        const float x = r.x + r.w * i / cols;
        c.draw_line({x, r.y}, {x, r.y + r.h}, 4, with_alpha(kBeam, 0.9f));
    }
    for (int j = 1; j < rows; ++j) {
        const float y = r.y + r.h * j / rows;
        c.draw_line({r.x, y}, {r.x + r.w, y}, 4, with_alpha(kBeam, 0.9f));
    }
}

void Lantern(Canvas& c, Vec2 top, float time, float seed) {
    // The product of two sines of different speeds stays between -1 and 1, so the flicker runs
    // from 0.7 to 1 without an obvious beat. The seed shifts both phases to keep lanterns apart.
    const float flicker = 0.85f + 0.15f * std::sin(time * 7.3f + seed) * std::sin(time * 3.1f + seed * 2);
    // The cord starts at y 0 of the canvas, so its length is simply top.y.
    c.draw_line({top.x, 0}, top, 3, kBeam);
    c.draw_glow({top.x, top.y + 70}, 230, with_alpha(kGlow, 0.32f * flicker), Blend::Additive);
    c.fill_rect({top.x - 30, top.y, 60, 10}, Paint(kBeam));
    c.fill_rounded_rect({top.x - 44, top.y + 10, 88, 118}, 36,
                        Paint::vertical(Color{255, 200, 120, 255}, Color{236, 118, 70, 255}));
    // Ribs at 39, 68 and 97 below the top split the body, which spans 10 to 128, into nearly equal
    // parts.
    for (int k = 1; k < 4; ++k)
        c.draw_line({top.x - 40, top.y + 10 + k * 29.0f}, {top.x + 40, top.y + 10 + k * 29.0f}, 2, with_alpha(kBeam, 0.35f));
    c.fill_rect({top.x - 30, top.y + 126, 60, 10}, Paint(kBeam));
    c.draw_glow({top.x, top.y + 66}, 46, with_alpha(Color{255, 240, 200, 255}, 0.7f * flicker), Blend::Additive);
}

void Smoke(Canvas& c, Vec2 tip, float time) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 40; ++i) {
        const float t = i / 39.0f;
        // The first sway is multiplied by t and widens as the smoke rises; the second keeps its
        // full reach of 8, so even the lowest point wanders a little round the tip.
        pts.push_back({tip.x + std::sin(t * 7 + time * 0.9f) * 14 * t + std::sin(t * 3 - time * 0.4f) * 8,
                       tip.y - t * 230});
    }
    // Starts at 1 because each piece joins a point to the one before it. Going up, the pieces grow
    // from about 3 to 8 wide while their alpha falls from about 0.27 to almost nothing.
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const float t = i / float(pts.size());
        c.draw_line(pts[i - 1], pts[i], 3 + 5 * t, with_alpha(Color{236, 226, 240, 255}, 0.28f * (1 - t)));
    }
}

void Floor(Canvas& c, Rect area, float horizon) {
    c.fill_rect({area.x, horizon, area.w, area.y + area.h - horizon}, Paint::vertical(kTatamiFar, kTatamiNear));
    // Mat edges in perspective, meeting towards the window.
    const Vec2 vanish{area.x + area.w / 2, horizon - 700};
    for (int i = -8; i <= 8; ++i) {
        const float xb = area.x + area.w / 2 + i * 260.0f;
        // The share of the way from the vanishing point to the lower edge at which a line crosses
        // the horizon. For an area 1080 high starting at 0, the horizon is 756 and the vanishing
        // point 56, so t = 700 / 1024, about 0.68; a line that ends 260 from the middle starts
        // about 178 from it.
        const float t = (horizon - vanish.y) / (area.y + area.h - vanish.y);
        const Vec2 top{vanish.x + (xb - vanish.x) * t, horizon};
        c.draw_line(top, {xb, area.y + area.h}, 5, with_alpha(Color{60, 44, 34, 255}, 0.55f));
    }
    // The gaps of 60, 110 and 160 widen towards the viewer, which matches the perspective of the
    // slanted lines.
    for (float y : {horizon + 60.0f, horizon + 170.0f, horizon + 330.0f})
        c.draw_line({area.x, y}, {area.x + area.w, y}, 4, with_alpha(Color{60, 44, 34, 255}, 0.45f));
    // Covers the seam between wall and floor and the upper ends of the mat edges, so it has to
    // follow them.
    c.fill_rect({area.x, horizon - 14, area.w, 18}, Paint(kBeam));
}

void Cushion(Canvas& c, Vec2 spot) {
    // The shadow reaches 15 past the cushion on either side and 16 below it; the body and then its
    // lighter top are laid over it.
    c.fill_ellipse({spot.x - 150, spot.y - 24, 300, 70}, Paint(with_alpha(Color{20, 10, 20, 255}, 0.35f)));
    c.fill_ellipse({spot.x - 135, spot.y - 56, 270, 86}, Paint::vertical(Color{178, 70, 78, 255}, Color{118, 40, 56, 255}));
    c.fill_ellipse({spot.x - 110, spot.y - 60, 220, 46}, Paint(with_alpha(Color{220, 110, 110, 255}, 0.5f)));
}

void Plant(Canvas& c, Vec2 foot) {
    c.fill_rounded_rect({foot.x - 46, foot.y - 70, 92, 70}, 14, Paint::vertical(Color{70, 56, 70, 255}, Color{44, 34, 46, 255}));
    for (int i = 0; i < 9; ++i) {
        // The leaves fan out round straight up, four to each side, with the outermost about 64
        // degrees from the vertical.
        const float a = -kPi / 2 + (i - 4) * 0.28f;
        const float len = 120 + art::hash01(i + 40) * 70;
        const Vec2 tip{foot.x + std::cos(a) * len, foot.y - 70 + std::sin(a) * len};
        const Vec2 mid{foot.x + std::cos(a) * len * 0.5f + 10, foot.y - 70 + std::sin(a) * len * 0.5f};
        // A narrow blade of four points: root, one side of the middle, tip and the other side. The
        // two middle points are 18 apart across, which sets the leaf's width.
        const Vec2 leaf[] = {{foot.x - 5, foot.y - 70}, mid, tip, {mid.x - 18, mid.y + 4}};
        c.fill_polygon(leaf, Paint(i % 2 ? Color{70, 120, 96, 255} : Color{52, 96, 80, 255}));
    }
}

// Sets only the name and the drawing; the sprite's other fields keep their defaults.
Sprite Make(const char* name, Sprite::Draw draw) {
    Sprite s;
    s.name = name;
    s.draw = std::move(draw);
    return s;
}

}  // namespace

void DojoArt::Room(Canvas& c, Rect area, float time) {
    const float horizon = area.y + area.h * 0.70f;
    c.fill_rect(area, Paint::vertical(kWallTop, kWallBottom));
    // Warm light gathers round the window.
    c.draw_glow({area.x + area.w / 2, area.y + area.h * 0.38f}, 760, with_alpha(kGlow, 0.16f), Blend::Additive);
    // The screens stand in mirrored pairs: 340 is the left margin of 40 plus the width of 300, so
    // a change of width has to go into the right-hand x as well.
    Shoji(c, {area.x + 40, area.y + 170, 300, 560}, 0.7f);
    Shoji(c, {area.x + area.w - 340, area.y + 170, 300, 560}, 0.7f);
    // The inner pair is shorter and dimmer but ends at the same height as the outer one: 250 + 480
    // and 170 + 560 are both 730.
    Shoji(c, {area.x + 400, area.y + 250, 230, 480}, 0.45f);
    Shoji(c, {area.x + area.w - 630, area.y + 250, 230, 480}, 0.45f);
    // Posts and the beam.
    for (float x : {area.x + 370.0f, area.x + area.w - 370.0f}) c.fill_rect({x - 14, area.y, 28, horizon - area.y}, Paint(kBeam));
    c.fill_rect({area.x, area.y + 110, area.w, 34}, Paint::vertical(kBeamLight, kBeam));
    c.fill_rect({area.x, area.y, area.w, 20}, Paint(kBeam));
    // The window comes after the wall, the posts and the beam, and before the floor, whose sill
    // then overlaps whatever reaches down to the horizon.
    Window(c, {area.x + area.w / 2, area.y + area.h * 0.40f}, 250, time);
    Floor(c, area, horizon);
    // A low shelf under the window with incense and a plant.
    const float shelfY = horizon + 36;
    // The board's underside is at shelfY and its top 30 higher, so the legs hang from shelfY while
    // the bowl and the plant stand at shelfY - 30.
    c.fill_rounded_rect({area.x + area.w / 2 - 230, shelfY - 30, 460, 30}, 8, Paint::vertical(kBeamLight, kBeam));
    c.fill_rect({area.x + area.w / 2 - 210, shelfY, 20, 46}, Paint(kBeam));
    c.fill_rect({area.x + area.w / 2 + 190, shelfY, 20, 46}, Paint(kBeam));
    const Vec2 bowl{area.x + area.w / 2 + 120, shelfY - 30};
    c.fill_ellipse({bowl.x - 36, bowl.y - 26, 72, 30}, Paint(Color{60, 50, 70, 255}));
    c.draw_line({bowl.x, bowl.y - 20}, {bowl.x + 6, bowl.y - 120}, 3, Color{120, 70, 50, 255});
    c.draw_glow({bowl.x + 6, bowl.y - 120}, 12, Color{255, 140, 80, 255}, Blend::Additive);
    // Starts 2 above the glowing end of the stick; the smoke has to move with it if the stick's
    // offsets change.
    Smoke(c, {bowl.x + 6, bowl.y - 122}, time);
    Plant(c, {area.x + area.w / 2 - 120, shelfY - 30});
    // Different seeds keep the two lanterns from flickering in unison.
    Lantern(c, {area.x + 520, area.y + 150}, time, 1.3f);
    Lantern(c, {area.x + area.w - 520, area.y + 150}, time, 4.7f);
    Cushion(c, kCushionSpot);
    // A soft vignette keeps the eye in the middle.
    c.draw_glow({area.x + area.w / 2, area.y + area.h + 300}, 700, with_alpha(Color{20, 10, 24, 255}, 0.35f));
}

void DojoArt::Dim(Canvas& c, Rect area, float alpha) {
    // The same alpha goes to both ends of the gradient, so the veil differs in colour from top to
    // bottom but not in strength.
    c.fill_rect(area, Paint::vertical(with_alpha(Color{14, 10, 26, 255}, alpha), with_alpha(Color{30, 18, 34, 255}, alpha)));
}

std::array<Sprite, 4> DojoArt::TipLabels() {
    auto label = [](const char* name, Color top, Color bottom, float radius) {
        // Colours and radius are captured by value because the sprite is drawn long after this
        // call has returned.
        return Make(name, [top, bottom, radius](Canvas& c, Rect r, double) {
            c.draw_glow({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.42f, with_alpha(top, 0.18f), Blend::Additive);
            c.fill_rounded_rect(r, radius, Paint::vertical(with_alpha(top, 0.92f), with_alpha(bottom, 0.92f)));
            // The line is inset by 8 and its corner radius shrinks by the same amount, so it runs
            // parallel to the edge: 60 becomes 52 and 36 becomes 28. The floor of 4 keeps a small
            // radius from reaching zero.
            c.stroke_rounded_rect({r.x + 8, r.y + 8, r.w - 16, r.h - 16}, std::max(4.0f, radius - 8), 2,
                                  with_alpha(Color{255, 240, 220, 255}, 0.35f));
        });
    };
    return {label("TipLabel0", {70, 58, 104, 255}, {48, 38, 80, 255}, 60),
            label("TipLabel1", {94, 66, 104, 255}, {64, 44, 82, 255}, 60),
            label("TipLabel2", {60, 78, 110, 255}, {40, 54, 88, 255}, 60),
            label("TipLabel3", {82, 60, 96, 255}, {52, 40, 74, 255}, 36)};
}

std::array<Sprite, 2> DojoArt::DoneImages() {
    // The resting look is at index 0 and the ready one at index 1; callers pick by position. Half
    // the height as corner radius gives both the shape of a pill.
    return {Make("DoneResting",
                 [](Canvas& c, Rect r, double) {
                     c.fill_rounded_rect(r, r.h / 2, Paint::vertical(Color{104, 96, 120, 255}, Color{80, 72, 98, 255}));
                 }),
            Make("DoneReady", [](Canvas& c, Rect r, double time) {
                // Stays between 0.5 and 1, so the glow's alpha swings from 0.175 to 0.35 and never
                // vanishes. The button itself does not change.
                const float pulse = 0.75f + 0.25f * std::sin(static_cast<float>(time) * 2.4f);
                c.draw_glow({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.7f, with_alpha(kGlow, 0.35f * pulse), Blend::Additive);
                c.fill_rounded_rect(r, r.h / 2, Paint::vertical(Color{250, 190, 112, 255}, Color{230, 128, 92, 255}));
            })};
}

Sprite DojoArt::Note() {
    return Make("Note", [](Canvas& c, Rect r, double) {
        const float s = std::min(r.w, r.h);
        // Centres a square in the rectangle; all the fractions below are measured from its top
        // left corner.
        const Vec2 o{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2};
        const Color col{255, 222, 174, 255};
        c.fill_ellipse({o.x + s * 0.1f, o.y + s * 0.62f, s * 0.32f, s * 0.24f}, Paint(col));
        c.fill_ellipse({o.x + s * 0.56f, o.y + s * 0.52f, s * 0.32f, s * 0.24f}, Paint(col));
        // Each stem ends at the middle height of its head, 0.16 + 0.58 = 0.74 here and 0.64 for
        // the other, so no gap shows where they join.
        c.fill_rect({o.x + s * 0.36f, o.y + s * 0.16f, s * 0.07f, s * 0.58f}, Paint(col));
        c.fill_rect({o.x + s * 0.82f, o.y + s * 0.06f, s * 0.07f, s * 0.58f}, Paint(col));
        // The bar spans from the left side of the first stem to the right side of the second, and
        // its upper corners match the stems' tops at 0.16 and 0.06. Moving a stem means moving
        // these points too.
        const Vec2 bar[] = {{o.x + s * 0.36f, o.y + s * 0.16f}, {o.x + s * 0.89f, o.y + s * 0.06f},
                            {o.x + s * 0.89f, o.y + s * 0.2f}, {o.x + s * 0.36f, o.y + s * 0.3f}};
        c.fill_polygon(bar, Paint(col));
    });
}

Sprite DojoArt::Leaf() {
    return Make("Leaf", [](Canvas& c, Rect r, double) {
        const float s = std::min(r.w, r.h);
        const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
        std::vector<Vec2> pts;
        // One edge of the leaf, from the lower left tip to the upper right: a straight line pushed
        // upwards by a half sine that is zero at both tips and 0.22 s in the middle.
        for (int i = 0; i <= 20; ++i) {
            const float t = i / 20.0f;
            pts.push_back({m.x - s * 0.4f + t * s * 0.8f, m.y + s * 0.3f - t * s * 0.6f - std::sin(t * kPi) * s * 0.22f});
        }
        // The other edge, walked backwards so that the outline closes. It leaves out 20 and 0
        // because both tips are already in the list, which gives 21 + 19 = 40 points.
        for (int i = 19; i > 0; --i) {
            const float t = i / 20.0f;
            pts.push_back({m.x - s * 0.4f + t * s * 0.8f, m.y + s * 0.3f - t * s * 0.6f + std::sin(t * kPi) * s * 0.22f});
        }
        c.fill_polygon(pts, Paint(Color{150, 214, 160, 255}));
        // The vein starts slightly outside the lower left tip, so its first part shows as a stalk.
        c.draw_line({m.x - s * 0.45f, m.y + s * 0.35f}, {m.x + s * 0.4f, m.y - s * 0.3f}, s * 0.05f, Color{70, 130, 96, 255});
    });
}

Sprite DojoArt::Play() {
    return Make("Play", [](Canvas& c, Rect r, double) {
        const float s = std::min(r.w, r.h);
        const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
        // The point reaches 0.3 s to the right and the flat side only 0.22 s to the left. A
        // triangle's weight lies near its flat side, so this shift makes it look centred.
        const Vec2 tri[] = {{m.x - s * 0.22f, m.y - s * 0.28f}, {m.x + s * 0.3f, m.y}, {m.x - s * 0.22f, m.y + s * 0.28f}};
        c.fill_polygon(tri, Paint(Color{255, 236, 210, 255}));
    });
}
