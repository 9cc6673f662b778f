/*
 * Draws shapes, text, pictures and glows on a Canvas and checks pixels of the finished frame. A
 * test hands its drawing to frame() as a lambda, gets an Image back and reads it with at(); the
 * probe points follow from the geometry drawn. Tests that measure coverage or added light ask for
 * a black background, so a channel value shows directly how much was painted. The showcase instead
 * saves PNG files for a person to look at.
 */
#include <cmath>
#include <set>

#include "RenderFixture.hpp"
#include "engine/image/Png.hpp"
#include "engine/image/Resize.hpp"

using namespace render_test;

namespace {

// The colour expected wherever nothing was drawn in a frame() call that names no background, so it
// has to agree with the fixture's default.
constexpr Color kBg{20, 24, 40, 255};
constexpr Color kCoral{240, 128, 110, 255};

// Alpha is not compared, and a difference equal to the tolerance still passes.
bool near(Color a, Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Cells are 16 pixels wide and light where cell column plus cell row is even: pixel (20, 5) lies
// in cell (1, 0), sum 1, and is dark.
ImageHandle checker_image() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            const bool light = ((x / 16) + (y / 16)) % 2 == 0;
            p[0] = light ? 250 : 60, p[1] = light ? 220 : 90, p[2] = light ? 150 : 160, p[3] = 255;
        }
    // A red top-left quadrant marks orientation.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) std::copy_n(std::array<std::uint8_t, 4>{255, 0, 0, 255}.data(), 4, img.pixel(x, y));
    return ImageHandle(std::move(img));
}

// Draws from back to front, so the order of calls decides what covers what; the gradient over the
// whole design area has to come first. The push and pop of the transform are paired, which leaves
// the canvas as it was found.
void draw_showcase(Canvas& c, const ImageHandle& picture) {
    c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({28, 34, 72, 255}, {112, 86, 140, 255}));
    c.draw_glow({1500, 260}, 260, {255, 236, 180, 200}, Blend::Additive);
    c.fill_circle({1500, 260}, 70, {255, 246, 220, 255});
    c.draw_glow({400, 650}, 180, {140, 220, 255, 160});
    c.fill_circle({400, 650}, 46, Paint::vertical({230, 250, 255, 255}, {150, 210, 250, 255}));

    c.fill_rounded_rect({760, 520, 620, 380}, 36, Paint::vertical({255, 255, 255, 235}, {236, 240, 250, 235}));
    c.stroke_rounded_rect({760, 520, 620, 380}, 36, 3, {120, 110, 190, 255});
    TextStyle title;
    title.size = 54;
    title.weight = FontWeight::Bold;
    title.color = {70, 60, 120, 255};
    title.align = HAlign::Center;
    c.draw_text("Welcome back", title, {760, 550, 620, 70});
    TextStyle body;
    body.size = 32;
    body.color = {80, 80, 100, 255};
    body.align = HAlign::Center;
    c.draw_text("Take a deep breath. Your <color=#e0705a>meditation</color> is ready, and the <b>Journal</b> is open.",
                body, {800, 640, 540, 160});
    // The radius 38 is half the height 76, so the ends become full half circles.
    c.fill_rounded_rect({900, 800, 340, 76}, 38, Paint::horizontal({120, 200, 170, 255}, {90, 160, 210, 255}));
    // Copies body for its size and centring, then changes only what differs.
    TextStyle button = body;
    button.color = {255, 255, 255, 255};
    button.weight = FontWeight::Medium;
    button.valign = VAlign::Middle;
    c.draw_text("Continue", button, {900, 800, 340, 76});

    // Tips and notches alternate, which makes the outline concave and a harder case than a convex
    // fill.
    const Vec2 star[] = {{200, 80},  {229, 160}, {312, 160}, {245, 210}, {270, 292},
                         {200, 242}, {130, 292}, {155, 210}, {88, 160},  {171, 160}};
    c.fill_polygon(star, {255, 214, 102, 255});
    c.stroke_circle({600, 200}, 90, 6, kCoral);
    c.stroke_circle({600, 200}, 60, 1.5f, {255, 255, 255, 255});
    c.draw_line({80, 420}, {640, 360}, 4, {200, 230, 255, 255});
    c.draw_line({80, 440}, {640, 500}, 1, {200, 230, 255, 255});

    // The pivot (1650, 800) is the centre of the square below, so it turns in place.
    c.push_transform(Transform2D::rotation(20, {1650, 800}));
    c.fill_rounded_rect({1550, 700, 200, 200}, 30, kCoral);
    c.pop_transform();
    c.draw_image(picture, {1450, 500, 160, 160}, {.rotation = -15});

    // Six strip points make four triangles. Points come in upper and lower pairs of one colour, so
    // the blend runs from left to right.
    const Vec2 strip[] = {{80, 980}, {80, 1040}, {400, 960}, {400, 1040}, {720, 1000}, {720, 1040}};
    const Color strip_colors[] = {{255, 120, 120, 255}, {255, 120, 120, 255}, {120, 255, 160, 255},
                                  {120, 255, 160, 255}, {120, 160, 255, 255}, {120, 160, 255, 255}};
    c.draw_triangles(strip, strip_colors, Topology::Strip);
}

}  // namespace

TEST_F(RenderTest, ShowcaseLooksSmoothAndIsSaved) {
    const ImageHandle picture = checker_image();
    Image img = frame([&](Canvas& c) { draw_showcase(c, picture); });
    ASSERT_TRUE(display->save_png(screenshot_path("render_showcase.png")));
    // Magnified crops of a stroked circle and of a rotated picture, for looking at the edges.
    for (auto [name, area] : {std::pair{"render_zoom_circle.png", RectI{500, 100, 120, 80}},
                              std::pair{"render_zoom_image.png", RectI{1420, 470, 120, 80}}}) {
        Image crop;
        ASSERT_TRUE(display->capture(area, crop));
        EXPECT_EQ(crop.width, area.w);
        // 120 by 80 becomes 960 by 640, eight times larger each way.
        ASSERT_TRUE(engine::image::write_png_file(screenshot_path(name), engine::image::resize_bilinear(crop, 960, 640)));
    }
}

TEST_F(RenderTest, FilledRectHasExactColourInsideAndBackgroundOutside) {
    Image img = frame([](Canvas& c) { c.fill_rect({100, 100, 200, 100}, kCoral); });
    // Right and bottom edges are exclusive: x runs from 100 to 299 and y from 100 to 199, so 300
    // and 200 already show the background.
    for (auto [x, y] : {std::pair{100, 100}, {299, 199}, {200, 150}, {100, 199}}) EXPECT_EQ(at(img, x, y), kCoral) << x << "," << y;
    for (auto [x, y] : {std::pair{99, 150}, {300, 150}, {150, 99}, {150, 200}, {0, 0}}) EXPECT_EQ(at(img, x, y), kBg) << x << "," << y;
}

TEST_F(RenderTest, CircleRimIsAntiAliased) {
    const Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
    Image img = frame([&](Canvas& c) { c.fill_circle({960, 540}, 100, white); }, black);
    EXPECT_EQ(at(img, 960, 540), white);
    // The offset 69 both ways is about 97.6 from the centre, inside the radius of 100; 72 gives
    // about 101.8, outside it.
    EXPECT_EQ(at(img, 960 + 69, 540 + 69), white);  // inside, near the rim diagonally
    EXPECT_EQ(at(img, 960 + 72, 540 + 72), black);  // just outside
    std::set<int> rim_shades;
    int partial = 0;
    // The scan leaves ten pixels around the circle's box of 860 to 1060 by 440 to 640. With white
    // on black, the red channel stands for coverage.
    for (int y = 430; y < 650; ++y)
        for (int x = 850; x < 1070; ++x) {
            const int v = at(img, x, y).r;
            if (v > 0 && v < 255) ++partial, rim_shades.insert(v);
        }
    // Every rim pixel row and column contributes blended pixels; a jagged circle would have none.
    EXPECT_GT(partial, 400);
    // Many different shades mean fine coverage steps; four samples per pixel could give only three
    // between black and white.
    EXPECT_GT(rim_shades.size(), 60u);
    // Nothing spills further than a pixel beyond the radius.
    for (int x = 850; x < 1070; ++x) EXPECT_EQ(at(img, x, 540 - 102).r, 0);
}

TEST_F(RenderTest, StrokesGradientsAndPolygons) {
    const Color black{0, 0, 0, 255};
    Image img = frame([&](Canvas& c) {
        c.fill_rect({0, 0, 100, 256}, Paint::vertical({0, 0, 0, 255}, {250, 100, 0, 255}));
        c.fill_rect({200, 0, 256, 50}, Paint::horizontal({0, 0, 250, 255}, {0, 250, 0, 255}));
        c.stroke_circle({700, 300}, 100, 10, kCoral);
        // An L shape: the notch must stay empty.
        const Vec2 ell[] = {{1000, 100}, {1100, 100}, {1100, 300}, {1300, 300}, {1300, 400}, {1000, 400}};
        c.fill_polygon(ell, kCoral);
        c.fill_rounded_rect({1400, 100, 300, 200}, 60, kCoral);
    }, black);
    EXPECT_LT(at(img, 50, 0).r, 3);
    EXPECT_GT(at(img, 50, 255).r, 245);
    // The ramp may repeat a value from row to row but must not step back.
    for (int y = 1; y < 256; ++y) EXPECT_GE(at(img, 50, y).r, at(img, 50, y - 1).r);
    // Column 202 is the third of 256, where blue is still about 248 of 250; column 453 mirrors it
    // for green. The limit of 240 leaves room for rounding.
    EXPECT_GT(at(img, 202, 25).b, 240);
    EXPECT_GT(at(img, 453, 25).g, 240);

    // These three probes lie 0, 100 and 110 from the ring's centre.
    EXPECT_EQ(at(img, 700, 300), black);          // the ring's middle stays empty
    EXPECT_EQ(at(img, 700, 200), kCoral);         // on the ring
    EXPECT_EQ(at(img, 700, 190), black);          // well outside it
    EXPECT_EQ(at(img, 1050, 350), kCoral);
    EXPECT_EQ(at(img, 1250, 350), kCoral);
    // Inside the L's bounding box but in its notch, so filling the box would fail here.
    EXPECT_EQ(at(img, 1200, 200), black);
    EXPECT_EQ(at(img, 1550, 200), kCoral);
    // The corner's centre is (1460, 160); this point is 57 away on both axes, about 81 in all,
    // beyond the radius of 60.
    EXPECT_EQ(at(img, 1403, 103), black);         // cut away by the corner radius
    EXPECT_EQ(at(img, 1550, 101), kCoral);        // straight top edge
}

TEST_F(RenderTest, TransformOpacityAndClipStacks) {
    const Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
    Image img = frame([&](Canvas& c) {
        c.push_transform(Transform2D::translation({500, 0}));
        c.fill_rect({0, 0, 50, 50}, white);
        // The inner transform applies first: x 0..50 doubles to 0..100, then moves to 500..600. In
        // the other order the shift would double too, and the square would start at 1000.
        c.push_transform(Transform2D::scaling(2, 2));
        c.fill_rect({0, 100, 50, 50}, white);  // lands at 500..600, 200..300
        c.pop_transform();
        c.pop_transform();

        // With y pointing down, 90 degrees turns clockwise: the bar's far end (300, 600) goes to
        // (100, 800). Hence (100, 750) is white and (250, 600), on the unturned bar, is black.
        c.push_transform(Transform2D::rotation(90, {100, 600}));
        c.fill_rect({100, 590, 200, 20}, white);  // a horizontal bar turned to point down
        c.pop_transform();

        // Nested opacities multiply: 0.5 times 0.5 gives 0.25, about 64 of 255. After one pop the
        // next square is drawn at 0.5, about 128.
        c.push_opacity(0.5f);
        c.push_opacity(0.5f);
        c.fill_rect({800, 0, 50, 50}, white);
        c.pop_opacity();
        c.fill_rect({900, 0, 50, 50}, white);
        c.pop_opacity();

        // The two clips share only x 1050..1100 and y 0..50. The black probes at (1025, 25),
        // (1075, 75) and (1150, 25) each lie in just one of them.
        c.push_clip({1000, 0, 100, 100});
        c.push_clip({1050, 0, 200, 50});  // intersects with the outer clip
        c.fill_rect({900, 0, 500, 500}, white);
        c.pop_clip();
        c.pop_clip();
        c.fill_rect({1300, 300, 10, 10}, white);
    }, black);
    EXPECT_EQ(at(img, 525, 25), white);
    EXPECT_EQ(at(img, 25, 25), black);
    EXPECT_EQ(at(img, 590, 290), white);
    EXPECT_EQ(at(img, 601, 250), black);
    EXPECT_EQ(at(img, 100, 750), white);
    EXPECT_EQ(at(img, 250, 600), black);
    EXPECT_NEAR(at(img, 825, 25).r, 64, 2);
    EXPECT_NEAR(at(img, 925, 25).r, 128, 2);
    EXPECT_EQ(at(img, 1075, 25), white);
    EXPECT_EQ(at(img, 1025, 25), black);
    EXPECT_EQ(at(img, 1075, 75), black);
    EXPECT_EQ(at(img, 1150, 25), black);
    EXPECT_EQ(at(img, 1305, 305), white);  // clipping ended with the pops
}

TEST_F(RenderTest, ImagesUploadOncePerVersionAndDrawTinted) {
    Image quad(2, 2);
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Fills row by row: red and green on top, blue and white below, so each corner can be told
    // apart after turning or tinting.
    for (int i = 0; i < 4; ++i) std::copy_n(colours[i], 4, quad.pixel(i % 2, i / 2));
    ImageHandle handle(quad);
    const Color black{0, 0, 0, 255};
    // Captures handle by reference, so later frames draw the edited picture.
    auto draw = [&](Canvas& c) {
        c.draw_image(handle, {100, 100, 200, 200});
        c.draw_image(handle, {400, 100, 200, 200}, {.tint = {255, 0, 0, 255}, .alpha = 0.5f});
        c.draw_image(handle, {700, 100, 200, 200}, {.rotation = 90});
    };
    Image img = frame(draw, black);
    // Three draws of one handle in a frame share a single upload. The counter runs on across
    // frames: it stays at 1 for an unchanged picture and reaches 2 after the edit.
    EXPECT_EQ(display->canvas().stats().texture_uploads, 1);
    frame(draw, black);
    EXPECT_EQ(display->canvas().stats().texture_uploads, 1);
    handle.edit().pixel(0, 0)[1] = 255;  // red becomes yellow
    Image edited = frame(draw, black);
    EXPECT_EQ(display->canvas().stats().texture_uploads, 2);

    // The probes sit 20 pixels in from the corners, away from the middle where neighbouring source
    // pixels may blend.
    EXPECT_TRUE(near(at(img, 120, 120), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, 280, 120), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, 120, 280), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(near(at(edited, 120, 120), {255, 255, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, 580, 280), {128, 0, 0, 255}, 2));   // white, tinted red at half alpha
    EXPECT_TRUE(near(at(img, 420, 120), {128, 0, 0, 255}, 2));
    EXPECT_TRUE(near(at(img, 420, 280), {0, 0, 0, 255}, 2));     // blue under a red tint is black
    // Turned a quarter clockwise, the red top-left corner moves to the top right.
    EXPECT_TRUE(near(at(img, 880, 120), {255, 0, 0, 255}, 2));
    // The same turn brings the blue bottom-left corner to the top left.
    EXPECT_TRUE(near(at(img, 720, 120), {0, 0, 255, 255}, 2));

    // A picture whose last handle is gone gives its texture back at the end of the frame.
    handle = ImageHandle();
    // An empty frame is still needed, since the release happens when a frame ends; it must not add
    // an upload.
    frame([](Canvas&) {});
    EXPECT_EQ(display->canvas().stats().texture_uploads, 2);
}

TEST_F(RenderTest, GlowFadesSmoothlyAndTrianglesBlendVertexColours) {
    const Color black{0, 0, 0, 255};
    Image img = frame([&](Canvas& c) {
        c.draw_glow({500, 500}, 200, {255, 255, 255, 255});
        // Drawn twice on purpose: at the centre each adds about 128 of red, and the sum reaches
        // full brightness.
        c.draw_glow({1200, 500}, 100, {255, 0, 0, 128}, Blend::Additive);
        c.draw_glow({1200, 500}, 100, {255, 0, 0, 128}, Blend::Additive);
        const Vec2 tri[] = {{100, 900}, {500, 900}, {300, 1000}};
        const Color cols[] = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
        c.draw_triangles(tri, cols);
    }, black);
    // Starts above the highest channel value, so the first comparison at the centre can't fail.
    int previous = 256;
    for (int d = 0; d <= 200; d += 20) {
        const int v = at(img, 500 + d, 500).r;
        EXPECT_LE(v, previous) << d;
        previous = v;
    }
    EXPECT_GT(at(img, 500, 500).r, 250);
    EXPECT_EQ(at(img, 500 + 201, 500), black);
    EXPECT_GT(at(img, 500 + 100, 500).r, 40);  // soft, not a hard disc
    EXPECT_LT(at(img, 500 + 100, 500).r, 160);
    EXPECT_GT(at(img, 1200, 500).r, 250);      // two additive halves add up
    // Halfway along the edge from red at x 100 to blue at x 500, so both are near 127. One row
    // inside the edge, green takes only one or two percent, which the tolerance of 6 covers.
    const Color mid = at(img, 300, 901);
    EXPECT_NEAR(mid.r, 127, 6);
    EXPECT_NEAR(mid.b, 127, 6);
}
