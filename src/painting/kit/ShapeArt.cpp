/*
 * Builds the pictures as polygons and turns them into label maps, masks and ink strokes. Small
 * helpers sample ellipses, cubic curves and bands into point lists, and the shape functions stack
 * these from the background forwards. Rasterise fills a map in that order; Masks and VisibleInk
 * then read it, so it has to exist first. A part's label is its index plus one in all three, so
 * the part list must keep its order between the calls. No state is held from one call to the next.
 */
#include "painting/kit/ShapeArt.hpp"

#include <algorithm>
#include <cmath>

namespace painting_kit {

namespace {

constexpr float kPi = 3.14159265358979f;

// `turn` is in degrees and, with y growing downwards, a positive one turns clockwise. The first
// point is not repeated at the end, as the users of an outline close it themselves.
std::vector<Vec2> Ellipse(Vec2 c, float rx, float ry, int n = 64, float turn = 0) {
    std::vector<Vec2> pts;
    const float cs = std::cos(turn * kPi / 180), sn = std::sin(turn * kPi / 180);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * i / n;
        const float x = rx * std::cos(a), y = ry * std::sin(a);
        pts.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
    }
    return pts;
}

std::vector<Vec2> Circle(Vec2 c, float r, int n = 64) { return Ellipse(c, r, r, n); }

Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
    const float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// Appends a cubic curve from `a` (already in `pts` or not) to `d`.
void Curve(std::vector<Vec2>& pts, Vec2 a, Vec2 b, Vec2 c, Vec2 d, int n = 24, bool withStart = false) {
    // Starting at 1 skips `a`, which is normally the last point already in the list, so joined
    // curves hold no doubled point. An empty list needs `withStart`.
    for (int i = withStart ? 0 : 1; i <= n; ++i) pts.push_back(Bezier(a, b, c, d, static_cast<float>(i) / n));
}

// A petal from `base` to `tip`, `width` at its widest, leaning by `lean` (fraction of width).
std::vector<Vec2> Petal(Vec2 base, Vec2 tip, float width, float lean = 0) {
    const Vec2 axis = tip - base;
    const float len = std::hypot(axis.x, axis.y);
    // `base` and `tip` must differ, since the length is a divisor. `side` is the axis turned a
    // quarter; for a petal pointing up it points right.
    const Vec2 dir = axis * (1 / len), side{-dir.y, dir.x};
    std::vector<Vec2> pts{base};
    const float w = width * 0.62f;
    // The lean widens the control point near the base on this side and narrows its partner on the
    // way back, so the petal bulges to one side while base and tip stay put.
    Curve(pts, base, base + axis * 0.25f + side * (w * (1 + lean)), tip - axis * 0.28f + side * (w * 0.75f), tip);
    Curve(pts, tip, tip - axis * 0.28f - side * (w * 0.75f), base + axis * 0.25f - side * (w * (1 - lean)), base);
    // The second curve ends on `base`, which already opens the list, so the repeat is removed.
    pts.pop_back();
    return pts;
}

// A band across the area whose top edge waves: `top` at rest, `amp` high, `waves` humps.
std::vector<Vec2> WavyBand(float top, float bottom, float amp, float waves, float phase = 0) {
    // Runs from the bottom left along the wave to the bottom right. The 57 samples lie 20 units
    // apart, and the edge swings `amp` to both sides of `top`: 430 with 34 spans 396 to 464.
    std::vector<Vec2> pts{{0, bottom}};
    for (int i = 0; i <= 56; ++i) {
        const float x = ShapeArt::kWidth * i / 56;
        pts.push_back({x, top + amp * std::sin(phase + waves * 2 * kPi * x / ShapeArt::kWidth)});
    }
    pts.push_back({ShapeArt::kWidth, bottom});
    return pts;
}

std::vector<Vec2> Rect(float x, float y, float w, float h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A ring sector from radius r0 to r1 between two angles (degrees, clockwise from +x).
std::vector<Vec2> Sector(Vec2 c, float r0, float r1, float a0, float a1, int n = 16) {
    // The outer arc runs forwards and the inner one backwards, so the outline goes round the
    // sector without crossing itself. It has 2 * (n + 1) points, 18 for n = 8.
    std::vector<Vec2> pts;
    for (int i = 0; i <= n; ++i) {
        const float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        pts.push_back({c.x + r1 * std::cos(a), c.y + r1 * std::sin(a)});
    }
    for (int i = n; i >= 0; --i) {
        const float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        pts.push_back({c.x + r0 * std::cos(a), c.y + r0 * std::sin(a)});
    }
    return pts;
}

Vec2 Polar(Vec2 c, float r, float degrees) {
    const float a = degrees * kPi / 180;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// A gentle cloud: overlapping humps along a flat bottom.
std::vector<Vec2> Cloud(Vec2 at, float w) {
    // `at` is the left end of the bottom. The last hump ends at the same height, so the closing
    // edge back to `at` forms the flat underside.
    std::vector<Vec2> pts{{at.x, at.y}};
    const float h = w * 0.32f;
    Curve(pts, {at.x, at.y}, {at.x - h * 0.2f, at.y - h * 0.9f}, {at.x + w * 0.2f, at.y - h * 1.1f}, {at.x + w * 0.3f, at.y - h * 0.7f});
    Curve(pts, {at.x + w * 0.3f, at.y - h * 0.7f}, {at.x + w * 0.38f, at.y - h * 1.6f}, {at.x + w * 0.72f, at.y - h * 1.5f},
          {at.x + w * 0.72f, at.y - h * 0.8f});
    Curve(pts, {at.x + w * 0.72f, at.y - h * 0.8f}, {at.x + w * 0.9f, at.y - h * 1.1f}, {at.x + w * 1.08f, at.y - h * 0.6f},
          {at.x + w, at.y});
    return pts;
}

// `foot` is the middle of the trunk's lower edge. The points climb the left side over three tiers
// to the top and come down mirrored; a height of 240 makes the lowest tier about 101 wide.
std::vector<Vec2> Pine(Vec2 foot, float h) {
    const float w = h * 0.42f;
    return {{foot.x - w * 0.12f, foot.y},          {foot.x - w * 0.12f, foot.y - h * 0.12f}, {foot.x - w * 0.5f, foot.y - h * 0.12f},
            {foot.x - w * 0.22f, foot.y - h * 0.42f}, {foot.x - w * 0.38f, foot.y - h * 0.42f}, {foot.x - w * 0.12f, foot.y - h * 0.72f},
            {foot.x - w * 0.24f, foot.y - h * 0.72f}, {foot.x, foot.y - h},                  {foot.x + w * 0.24f, foot.y - h * 0.72f},
            {foot.x + w * 0.12f, foot.y - h * 0.72f}, {foot.x + w * 0.38f, foot.y - h * 0.42f}, {foot.x + w * 0.22f, foot.y - h * 0.42f},
            {foot.x + w * 0.5f, foot.y - h * 0.12f},  {foot.x + w * 0.12f, foot.y - h * 0.12f}, {foot.x + w * 0.12f, foot.y}};
}

// A mountain range: a ridge through `peaks` down to the area's bottom.
std::vector<Vec2> Ridge(std::vector<Vec2> peaks, float bottom) {
    // `peaks` must run from x = 0 to kWidth for the sides to drop straight down at the area's
    // edges.
    std::vector<Vec2> pts{{0, bottom}};
    pts.insert(pts.end(), peaks.begin(), peaks.end());
    pts.push_back({ShapeArt::kWidth, bottom});
    return pts;
}

}  // namespace

int PartMap::At(Vec2 p) const {
    // Floor rather than a plain cast, because a cast would turn -0.5 into 0 and count a point just
    // outside as inside. Points off the map give 0, the same answer as no part.
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return labels[static_cast<std::size_t>(y) * width + x];
}

std::vector<ShapeDef> ShapeArt::All() { return {Lotus(), Mountains(), Butterfly(), Mandala()}; }

ShapeDef ShapeArt::Lotus() {
    ShapeDef s{"Lotus", "Lotus pond", {}, {}};
    // The backdrop fills the whole area, so later parts cover it wherever they lie; it takes no
    // ink, which would only frame the area.
    s.parts.push_back({"Sky", Rect(0, 0, kWidth, kHeight), false});
    s.parts.push_back({"Moon", Circle({905, 150}, 78)});
    s.parts.push_back({"Cloud", Cloud({120, 190}, 250)});
    s.parts.push_back({"Hills", WavyBand(430, 560, 34, 1.6f, 0.6f)});
    s.parts.push_back({"Water", WavyBand(520, kHeight, 9, 5, 0), true});
    s.parts.push_back({"LeftPad", Ellipse({250, 640}, 170, 52, 64), true});
    s.parts.push_back({"RightPad", Ellipse({900, 680}, 150, 44, 64), true});
    const Vec2 base{560, 560};
    // Back petals first, so the front ones lie over them.
    const float back[] = {-150, -118, -62, -30};
    // Angles are degrees from +x with y downwards, so -90 is straight up, and -150 with -30 and
    // -118 with -62 are mirrored pairs about it.
    for (int i = 0; i < 4; ++i)
        s.parts.push_back({"BackPetal" + std::to_string(i + 1), Petal(base, Polar(base, 250, back[i]), 120, 0)});
    s.parts.push_back({"TopPetal", Petal(base, Polar(base, 300, -90), 150)});
    // The two front petals take opposite leans, because `side` does not mirror with the direction;
    // equal signs would make the flower lopsided.
    s.parts.push_back({"LeftPetal", Petal(base + Vec2{-10, 0}, Polar(base, 230, -135), 130, 0.15f)});
    s.parts.push_back({"RightPetal", Petal(base + Vec2{10, 0}, Polar(base, 230, -45), 130, -0.15f)});
    // Comes after the petals to cover the point where they meet, at 560, 560.
    s.parts.push_back({"Heart", Ellipse({560, 548}, 58, 26)});
    // Ripples on the water and the pads' notches.
    s.details.push_back({{330, 745}, {420, 738}, {510, 745}});
    s.details.push_back({{640, 742}, {720, 736}, {800, 742}});
    s.details.push_back({{250, 640}, {400, 628}});
    s.details.push_back({{900, 680}, {770, 668}});
    return s;
}

ShapeDef ShapeArt::Mountains() {
    ShapeDef s{"Mountains", "Quiet mountains", {}, {}};
    s.parts.push_back({"Sky", Rect(0, 0, kWidth, kHeight), false});
    s.parts.push_back({"Sun", Circle({300, 210}, 90)});
    s.parts.push_back({"CloudLeft", Cloud({560, 150}, 220)});
    s.parts.push_back({"CloudRight", Cloud({830, 260}, 180)});
    s.parts.push_back({"FarRange", Ridge({{0, 380}, {170, 250}, {330, 360}, {520, 200}, {700, 350}, {880, 230}, {1120, 360}}, 600)});
    // Both snow caps start at peaks of the far range, 520, 200 and 880, 230, and must follow it in
    // the list or the range would cover them.
    s.parts.push_back({"SnowLeft", {{520, 200}, {575, 262}, {548, 252}, {522, 275}, {494, 250}, {466, 262}}});
    s.parts.push_back({"SnowRight", {{880, 230}, {928, 280}, {902, 272}, {878, 292}, {856, 270}, {834, 280}}});
    s.parts.push_back({"NearRange", Ridge({{0, 470}, {210, 330}, {400, 470}, {640, 360}, {860, 490}, {1120, 420}}, 640)});
    s.parts.push_back({"Lake", WavyBand(590, kHeight, 6, 4, 1)});
    s.parts.push_back({"Shore", {{0, 640}, {180, 610}, {380, 650}, {300, 700}, {0, 720}}});
    s.parts.push_back({"PineBig", Pine({110, 690}, 240)});
    s.parts.push_back({"PineSmall", Pine({215, 650}, 150)});
    s.parts.push_back({"Boat", {{700, 700}, {860, 700}, {830, 735}, {730, 735}}});
    s.parts.push_back({"Sail", {{780, 590}, {780, 692}, {840, 692}}});
    s.details.push_back({{500, 760}, {600, 754}, {680, 760}});
    s.details.push_back({{900, 748}, {980, 742}, {1060, 748}});
    // The mast runs down the sail's upright edge and on to the boat's top edge at y = 700.
    s.details.push_back({{780, 590}, {780, 700}});
    return s;
}

ShapeDef ShapeArt::Butterfly() {
    ShapeDef s{"Butterfly", "Butterfly", {}, {}};
    const Vec2 c{560, 380};
    s.parts.push_back({"Background", Rect(0, 0, kWidth, kHeight), false});
    s.parts.push_back({"Grass", WavyBand(700, kHeight, 14, 3, 0.4f)});
    // `sx` is -1 or 1 and mirrors the wing about the body's axis. Each wing starts and ends 14
    // units from that axis, inside the body's half width there, so the body, listed later, hides
    // the roots.
    auto wing = [&](float sx, bool upper) {
        std::vector<Vec2> w{c + Vec2{sx * 14, upper ? -30.0f : 10.0f}};
        if (upper) {
            // Curve takes its points by value, so passing an element of `w` is fine although `w`
            // may reallocate while it grows.
            Curve(w, w[0], c + Vec2{sx * 90, -260}, c + Vec2{sx * 380, -300}, c + Vec2{sx * 360, -120});
            Curve(w, w.back(), c + Vec2{sx * 350, -40}, c + Vec2{sx * 180, 10}, c + Vec2{sx * 14, 0});
        } else {
            Curve(w, w[0], c + Vec2{sx * 200, 10}, c + Vec2{sx * 330, 120}, c + Vec2{sx * 250, 240});
            Curve(w, w.back(), c + Vec2{sx * 170, 330}, c + Vec2{sx * 40, 230}, c + Vec2{sx * 14, 90});
        }
        return w;
    };
    s.parts.push_back({"LeftUpperWing", wing(-1, true)});
    s.parts.push_back({"RightUpperWing", wing(1, true)});
    s.parts.push_back({"LeftLowerWing", wing(-1, false)});
    s.parts.push_back({"RightLowerWing", wing(1, false)});
    s.parts.push_back({"LeftUpperSpot", Ellipse(c + Vec2{-230, -170}, 62, 48, 48, -20)});
    s.parts.push_back({"RightUpperSpot", Ellipse(c + Vec2{230, -170}, 62, 48, 48, 20)});
    s.parts.push_back({"LeftLowerSpot", Circle(c + Vec2{-185, 150}, 42, 48)});
    s.parts.push_back({"RightLowerSpot", Circle(c + Vec2{185, 150}, 42, 48)});
    s.parts.push_back({"Body", Ellipse(c + Vec2{0, 60}, 26, 170, 48)});
    s.parts.push_back({"Head", Circle(c + Vec2{0, -128}, 34, 40)});
    s.parts.push_back({"FlowerLeft", Circle({170, 700}, 40, 40)});
    s.parts.push_back({"FlowerRight", Circle({960, 712}, 34, 40)});
    std::vector<Vec2> left, right;
    // The feelers start with empty lists, so they ask for the start point; as details they remain
    // open strokes of 17 points.
    Curve(left, c + Vec2{-10, -158}, c + Vec2{-30, -230}, c + Vec2{-70, -260}, c + Vec2{-110, -262}, 16, true);
    Curve(right, c + Vec2{10, -158}, c + Vec2{30, -230}, c + Vec2{70, -260}, c + Vec2{110, -262}, 16, true);
    s.details.push_back(left);
    s.details.push_back(right);
    // Details are not clipped to a part, so the stripes reach just 18 units to each side, within
    // the body at all four heights.
    for (float y : {-40.0f, 20.0f, 80.0f, 140.0f}) s.details.push_back({c + Vec2{-18, y}, c + Vec2{18, y}});
    return s;
}

ShapeDef ShapeArt::Mandala() {
    ShapeDef s{"Mandala", "Mandala", {}, {}};
    const Vec2 c{560, 390};
    s.parts.push_back({"Background", Rect(0, 0, kWidth, kHeight), false});
    for (int i = 0; i < 4; ++i) {
        // The low bit of `i` picks left or right and the next one top or bottom: 2 gives 90, 690,
        // the lower left corner.
        const float x = (i % 2) ? kWidth - 90 : 90, y = (i / 2) ? kHeight - 90 : 90;
        s.parts.push_back({"Corner" + std::to_string(i + 1), Circle({x, y}, 52, 40)});
    }
    s.parts.push_back({"OuterRing", Circle(c, 360, 96)});
    // Sixteen sectors at 22.5 degree steps, each 18.5 degrees wide, leave gaps of 4 degrees
    // through which the outer ring shows.
    for (int i = 0; i < 16; ++i)
        s.parts.push_back({"OuterPetal" + std::to_string(i + 1), Sector(c, 300, 352, i * 22.5f + 2, i * 22.5f + 20.5f, 8)});
    s.parts.push_back({"Halo", Circle(c, 300, 96)});
    for (int i = 0; i < 8; ++i)
        s.parts.push_back({"WidePetal" + std::to_string(i + 1), Petal(Polar(c, 70, i * 45.0f), Polar(c, 290, i * 45.0f), 150)});
    // Turned half a step, 22.5 degrees, these fall between the wide petals and, being listed
    // later, lie over them.
    for (int i = 0; i < 8; ++i)
        s.parts.push_back({"SlimPetal" + std::to_string(i + 1),
                           Petal(Polar(c, 80, i * 45.0f + 22.5f), Polar(c, 230, i * 45.0f + 22.5f), 70)});
    // With a radius of 92 it covers the inner ends of both petal rows, which start at 70 and 80.
    s.parts.push_back({"InnerRing", Circle(c, 92, 64)});
    s.parts.push_back({"Centre", Circle(c, 50, 48)});
    return s;
}

// Outline points are looked up in the map without scaling, so the map must be rasterised from this
// shape with one cell per area unit.
std::vector<std::vector<Vec2>> ShapeArt::VisibleInk(const ShapeDef& shape, const PartMap& map) {
    std::vector<std::vector<Vec2>> strokes;
    // A point on an outline may fall in the neighbour's cell, so `seen` also looks kReach units in
    // four directions. A larger reach would let edges hidden just under another part show.
    constexpr float kStep = 3, kReach = 3.5f;
    for (std::size_t index = 0; index < shape.parts.size(); ++index) {
        const auto& part = shape.parts[index];
        if (!part.inked || part.outline.size() < 2) continue;
        const int label = static_cast<int>(index) + 1;
        // The outline, closed and cut into short steps.
        std::vector<Vec2> dense;
        for (std::size_t i = 0; i < part.outline.size(); ++i) {
            const Vec2 a = part.outline[i], b = part.outline[(i + 1) % part.outline.size()];
            // An edge of 10 units becomes 4 steps of 2.5. The minimum of 1 keeps a zero-length
            // edge from dividing by zero, and the edge's end is left to the next edge as its
            // start.
            const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kStep)));
            for (int k = 0; k < n; ++k) dense.push_back(a + (b - a) * (static_cast<float>(k) / n));
        }
        dense.push_back(dense.front());
        auto seen = [&](Vec2 p) {
            for (Vec2 d : {Vec2{0, 0}, Vec2{kReach, 0}, Vec2{-kReach, 0}, Vec2{0, kReach}, Vec2{0, -kReach}})
                if (map.At(p + d) == label) return true;
            return false;
        };
        std::vector<Vec2> run;
        for (const Vec2& p : dense) {
            if (seen(p)) {
                run.push_back(p);
            } else if (!run.empty()) {
                // A lone point makes no line and is dropped. The clear below also returns the
                // moved-from vector to a known empty state before it is used again.
                if (run.size() > 1) strokes.push_back(std::move(run));
                run.clear();
            }
        }
        // Saves the run still open at the end. If the outline's first point is visible, the ink
        // there comes as two strokes meeting at that point, or one closed run when all of it
        // shows.
        if (run.size() > 1) strokes.push_back(std::move(run));
    }
    for (const auto& d : shape.details) strokes.push_back(d);
    return strokes;
}

// Paints the parts in list order, each overwriting the labels beneath it, which leaves the topmost
// part's label at each point.
PartMap ShapeArt::Rasterise(const ShapeDef& shape, int width, int height) {
    PartMap map;
    map.width = width;
    map.height = height;
    map.labels.assign(static_cast<std::size_t>(width) * height, 0);
    std::vector<float> xs;
    for (std::size_t index = 0; index < shape.parts.size(); ++index) {
        const auto& pts = shape.parts[index].outline;
        // Fewer than three points enclose nothing. The skipped part still uses up its index, so
        // the labels of the others do not shift.
        if (pts.size() < 3) continue;
        float top = pts[0].y, bottom = pts[0].y;
        for (const auto& p : pts) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        const int y0 = std::max(0, static_cast<int>(std::floor(top))), y1 = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
        // Labels are single bytes with 0 kept for no part, so a shape can have at most 255 parts.
        const auto label = static_cast<std::uint8_t>(index + 1);
        for (int y = y0; y <= y1; ++y) {
            // Even-odd spans at the centre of each row of points.
            const float sy = y + 0.5f;
            xs.clear();
            // `j` trails `i` and starts at the last point, which brings in the closing edge.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec2 a = pts[j], b = pts[i];
                // Counting an end on the row's line as above it makes a shared corner count
                // consistently, so crossings come in pairs. Level edges fail the test, which also
                // keeps the division from meeting zero.
                if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Takes the cells whose centre lies in the span: 10.2 to 14.6 gives 10 through 14.
                // A span between two centres, such as 10.6 to 10.9, gives 11 and 10 and is
                // skipped.
                const int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5f)));
                const int x1 = std::min(width - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5f)));
                if (x1 >= x0)
                    std::fill_n(map.labels.begin() + static_cast<std::ptrdiff_t>(y) * width + x0, x1 - x0 + 1, label);
            }
        }
    }
    return map;
}

std::vector<ShapeArt::Mask> ShapeArt::Masks(const PartMap& map, int partCount) {
    // Here w and h hold the last column and row, not a size. Boxes start inside out, so the first
    // point found sets all four sides.
    std::vector<engine::render::RectI> box(partCount, {map.width, map.height, -1, -1});  // x0, y0, x1, y1
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            const int label = map.labels[static_cast<std::size_t>(y) * map.width + x];
            if (label == 0 || label > partCount) continue;
            auto& b = box[label - 1];
            b.x = std::min(b.x, x), b.y = std::min(b.y, y), b.w = std::max(b.w, x), b.h = std::max(b.h, y);
        }
    std::vector<Mask> masks(partCount);
    for (int i = 0; i < partCount; ++i) {
        const auto b = box[i];
        // A box still inside out means no point carried the label. The empty mask keeps its place,
        // so masks[i] still belongs to part i.
        if (b.w < b.x) continue;
        Mask& m = masks[i];
        // Both ends are inclusive, hence the added one: columns 10 to 14 are 5 wide.
        m.bounds = {b.x, b.y, b.w - b.x + 1, b.h - b.y + 1};
        m.image = engine::image::Image(m.bounds.w, m.bounds.h);
        const auto label = static_cast<std::uint8_t>(i + 1);
        for (int y = 0; y < m.bounds.h; ++y) {
            const std::uint8_t* row = map.labels.data() + static_cast<std::size_t>(y + b.y) * map.width + b.x;
            for (int x = 0; x < m.bounds.w; ++x) {
                std::uint8_t* px = m.image.pixel(x, y);
                // White throughout, with the shape held in alpha alone, so a tint can give the
                // part its colour.
                px[0] = px[1] = px[2] = 255;
                px[3] = row[x] == label ? 255 : 0;
            }
        }
    }
    return masks;
}

}  // namespace painting_kit
