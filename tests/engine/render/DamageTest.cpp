// Frames painted through damage and still layers against the same frames painted whole.

#include <functional>

#include "RenderFixture.hpp"

using namespace render_test;

namespace {

// Checks that painting only what changed gives the same pixels as painting everything. The first
// test drives the damage bookkeeping alone with plain rectangles. The others paint the same moment
// twice, once with damage tracking and layers and once whole and in place, then compare the bytes.
// The display under test keeps its canvas and layers from frame to frame, so frames must run in
// order, and a wrong pixel can come from an earlier one. Render and paint counters show that the
// saving took place, which equal pixels alone could not.
TEST(DamageRegionTest, JoinsWhatIsCheaperJoinedAndSqueezesPastTheCap) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> added;
        std::size_t rects;
        bool full;
    };
    const std::vector<Case> cases = {
        {"overlapping rectangles that waste little become one", {{10, 10, 50, 50}, {20, 15, 50, 50}}, 1, false},
        {"over another's corner, only what lies outside it is added", {{0, 0, 100, 100}, {50, 50, 100, 100}}, 3, false},
        {"neighbours whose union wastes nothing", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 1, false},
        {"far apart rectangles stay apart", {{0, 0, 10, 10}, {500, 500, 10, 10}}, 2, false},
        {"a join that makes another join worth it", {{0, 0, 10, 10}, {100, 0, 10, 10}, {5, 0, 100, 10}}, 1, false},
        {"outside the target counts for nothing", {{-50, -50, 20, 20}, {2000, 10, 5, 5}}, 0, false},
    };
    for (const Case& c : cases) {
        DamageRegion d;
        d.reset({0, 0, 1920, 1080});
        for (const SDL_Rect& r : c.added) d.add(r);
        EXPECT_EQ(d.rects().size(), c.rects) << c.what;
        EXPECT_EQ(d.full(), c.full) << c.what;
        for (const SDL_Rect& r : c.added) {
            // Every damaged pixel is held.
            long long held = 0;
            // Sums over the kept rectangles because one added rectangle may be spread across
            // several. In the corner case the second one's 10000 pixels are 2500 inside the first
            // and 7500 in the two pieces added beside it.
            for (const SDL_Rect& kept : d.rects()) {
                SDL_Rect both;
                if (SDL_IntersectRect(&kept, &r, &both)) held += static_cast<long long>(both.w) * both.h;
            }
            SDL_Rect inside;
            // Only the part inside the bounds has to be held, so rectangles wholly off the target
            // ask for nothing.
            if (SDL_IntersectRect(&r, &d.bounds(), &inside) && !d.full())
                EXPECT_GE(held, static_cast<long long>(inside.w) * inside.h) << c.what;
        }
    }
    // What is painted in one piece is held by one rectangle, joined with what it overlaps.
    DamageRegion corner;
    corner.reset({0, 0, 1920, 1080});
    corner.add({0, 0, 100, 100});
    // The same two rectangles gave three pieces through add in the table above; add_whole must
    // leave one that contains the whole request.
    corner.add_whole({50, 50, 100, 100});
    EXPECT_TRUE(corner.within_one({50, 50, 100, 100}));
    EXPECT_EQ(corner.rects().size(), 1u);
    // Past the cap the closest rectangles join until it holds; covering most of the target,
    // they give way to the whole of it.
    DamageRegion many;
    many.reset({0, 0, 1920, 1080});
    // The loop runs to kMaxRects inclusive, one more than the cap, so at least one join is forced.
    // The small squares alternate between two rows 600 apart, which makes neighbours in the same
    // row, 200 apart, the closest.
    for (int i = 0; i <= static_cast<int>(DamageRegion::kMaxRects); ++i) many.add({i * 100, (i % 2) * 600, 8, 8});
    EXPECT_FALSE(many.full());
    EXPECT_EQ(many.rects().size(), DamageRegion::kMaxRects);
    for (int i = 0; i <= static_cast<int>(DamageRegion::kMaxRects); ++i) EXPECT_TRUE(many.intersects({i * 100, (i % 2) * 600, 8, 8})) << i;
    DamageRegion most;
    most.reset({0, 0, 1920, 1080});
    // Tiles of 300x340 on a 330x370 pitch, six to a row, leave gaps of only 30 pixels, so together
    // they cover most of the area they span.
    for (int i = 0; i <= static_cast<int>(DamageRegion::kMaxRects); ++i)
        most.add({(i % 6) * 330, (i / 6) * 370, 300, 340});
    EXPECT_TRUE(most.full());
    ASSERT_EQ(most.rects().size(), 1u);
    EXPECT_EQ(most.rects()[0].w, 1920);
    EXPECT_TRUE(most.within_one({0, 0, 1920, 1080}));
}

// A scene with a bit of everything, where a few things move with `t`.
void scene(Canvas& c, const ImageHandle& picture, int t, Layer* still) {
    // Shared by both paths, so the layer and the in-place painting get identical drawing calls.
    auto background = [&] {
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({28, 34, 72, 255}, {112, 86, 140, 255}));
        c.fill_rect({0, 700, kDesignWidth, 380}, Paint::horizontal({40, 90, 80, 255}, {70, 120, 90, 200}));
        for (int i = 0; i < 30; ++i) c.fill_circle({60.0f + i * 61, 720.0f + (i % 5) * 30}, 18, {90, 150, 110, 220});
        const Vec2 hill[] = {{0, 760}, {400, 600}, {900, 720}, {1500, 560}, {1920, 760}, {1920, 800}, {0, 800}};
        c.fill_polygon(hill, Paint::vertical({60, 70, 120, 255}, {40, 60, 90, 255}));
    };
    if (!still) {
        background();
    } else {
        // begin_layer returns true only when the content has to be painted, and end_layer belongs
        // to that case alone. draw_layer runs every frame, painted anew or not. The key stays 1,
        // as nothing in the background depends on t.
        if (c.begin_layer(*still, {0, 0, kDesignWidth, kDesignHeight}, 1)) {
            background();
            c.end_layer();
        }
        c.draw_layer(*still);
    }
    c.set_group(1);
    c.draw_glow({300.0f + t * 37, 300}, 120, {255, 230, 170, 180}, Blend::Additive);
    c.fill_circle({300.0f + t * 37, 300}, 20, Paint::horizontal({255, 250, 230, 255}, {250, 200, 160, 255}));
    c.set_group(2);
    // Both transforms pivot on {1200, 400}, the centre of the rectangle and of the glow, so they
    // turn in place, 7 degrees a frame.
    c.push_transform(Transform2D::rotation(t * 7.0f, {1200, 400}));
    c.fill_rounded_rect({1100, 340, 200, 120}, 24, Paint::horizontal({240, 128, 110, 230}, {110, 128, 240, 230}));
    // A glow squashed into a turning ellipse, like a shadow on the ground.
    c.push_transform(Transform2D::scaling(1, 0.3f, {1200, 400}));
    c.draw_glow({1200, 400}, 160, {180, 200, 255, 140});
    c.pop_transform();
    c.pop_transform();
    c.set_group(3);
    // A scaled picture moving a little, half under the moving glow's path.
    c.draw_image(picture, {500.0f + t * 3, 260, 90, 90});
    c.draw_image(picture, {800, 500, 64, 64}, {.rotation = 30.0f + t});
    c.set_group(4);
    TextStyle style;
    style.size = 40;
    // The caption alternates between odd and even frames, so the old text has to be cleared as
    // well as the new one drawn.
    c.draw_text(t % 2 ? "Calm river" : "Still water", style, {100, 900, 600, 80});
    c.set_group(5);
    // The number of lines goes 1, 2, 3 and back to 1 at t = 3, so the frames differ in how many
    // calls they make, not just in their values. The unchanged circle comes after them.
    for (int i = 0; i < 1 + t % 3; ++i) c.draw_line({1500.0f, 800.0f + i * 20}, {1800.0f, 820.0f + i * 20}, 3, {250, 250, 250, 160});
    c.stroke_circle({1700, 200}, 60, 4, {200, 220, 255, 200});
}

TEST_F(TwoDisplays, FramesThroughDamageAndLayersEqualWholeFramesByteForByte) {
    const ImageHandle picture = gradient_picture(32, 32, 8, 8, 160, 128, 4);
    Layer still;
    Canvas& canvas = display->canvas();
    for (int t = 0; t < 8; ++t) {
        const Image damaged = paint(*display, [&](Canvas& c) { scene(c, picture, t, &still); });
        const Image reference = paint(*whole, [&](Canvas& c) { scene(c, picture, t, nullptr); });
        // Stops at the first mismatch, since later frames build on this one.
        ASSERT_EQ(damaged.rgba, reference.rgba) << "frame " << t;
        // Frame 0 has no earlier frame to differ from, so the limits on damage start at frame 1.
        if (t > 0) {
            // Only around what moved was painted again.
            EXPECT_FALSE(canvas.damage().full()) << "frame " << t;
            long long area = 0;
            for (const SDL_Rect& r : canvas.damage().rects()) area += static_cast<long long>(r.w) * r.h;
            EXPECT_LT(area, kDesignWidth * kDesignHeight / 3) << "frame " << t;
        }
    }
    EXPECT_EQ(still.renders(), 1);

    // The same frame again changes nothing: nothing is painted at all.
    const int frames = canvas.stats().frames_painted;
    const Image again = paint(*display, [&](Canvas& c) { scene(c, picture, 7, &still); });
    EXPECT_FALSE(canvas.frame_painted());
    EXPECT_EQ(canvas.stats().frames_painted, frames);
    EXPECT_EQ(again.rgba, paint(*whole, [&](Canvas& c) { scene(c, picture, 7, nullptr); }).rgba);

    // A picture edited in place is painted again.
    ImageHandle edited = picture;
    // One byte of one pixel is the only difference from the frame before; position, size and draw
    // calls stay the same, so the change must be noticed from the picture's content.
    edited.edit().pixel(3, 3)[0] = 7;
    EXPECT_EQ(paint(*display, [&](Canvas& c) { scene(c, edited, 7, &still); }).rgba,
              paint(*whole, [&](Canvas& c) { scene(c, edited, 7, nullptr); }).rgba);
    EXPECT_TRUE(canvas.frame_painted());
}

TEST_F(TwoDisplays, LayersArePaintedAgainOnlyWhenTheirKeyChangesOrTheTargetIsLost) {
    Layer layer;
    int key = 1;
    // Captures key by reference, so raising it later changes both the layer's key and the circle's
    // red, from 40 to 80. A stale layer would therefore show in the bytes.
    auto draw = [&](Canvas& c) {
        if (c.begin_layer(layer, {0, 0, kDesignWidth, kDesignHeight}, key)) {
            c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({10, 20, 60, 255}, {200, 120, 90, 255}));
            c.fill_circle({960, 540}, 300, Color{static_cast<std::uint8_t>(40 * key), 200, 120, 200});
            c.end_layer();
        }
        c.draw_layer(layer);
        c.fill_circle({200, 200}, 30, {255, 255, 255, 255});
    };
    auto reference = [&](Canvas& c) {
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({10, 20, 60, 255}, {200, 120, 90, 255}));
        c.fill_circle({960, 540}, 300, Color{static_cast<std::uint8_t>(40 * key), 200, 120, 200});
        c.fill_circle({200, 200}, 30, {255, 255, 255, 255});
    };
    for (int i = 0; i < 3; ++i) paint(*display, draw);
    EXPECT_EQ(layer.renders(), 1);
    key = 2;
    EXPECT_EQ(paint(*display, draw).rgba, paint(*whole, reference).rgba);
    EXPECT_EQ(layer.renders(), 2);
    // The key stays 2 here, so the third render can only come from the invalidation. The frame
    // after it must reuse the layer again.
    display->canvas().invalidate();  // as when the renderer's targets are reset
    EXPECT_EQ(paint(*display, draw).rgba, paint(*whole, reference).rgba);
    EXPECT_EQ(layer.renders(), 3);
    paint(*display, draw);
    EXPECT_EQ(layer.renders(), 3);
    // The canvas counts renders over its layers; with a single layer in use, both counts agree.
    EXPECT_EQ(display->canvas().stats().layer_renders, 3);
}

}  // namespace

namespace {

// The window path keeps its frame and its layers in textures; what it shows after painting
// only the damage must match a window that paints every frame whole.
TEST(WindowDamage, FramesThroughDamageAndLayersEqualWholeFrames) {
    auto madeDamaged = SdlDisplay::create(SdlDisplay::Mode::Window);
    if (!madeDamaged) GTEST_SKIP() << "no window possible here: " << madeDamaged.error();
    // The first window has shown that windows work here, so failing to make the second is an error
    // and not a reason to skip.
    auto madeWhole = SdlDisplay::create(SdlDisplay::Mode::Window);
    ASSERT_TRUE(madeWhole) << madeWhole.error();
    auto damaged = std::move(*madeDamaged);
    auto whole = std::move(*madeWhole);
    // With both switches off this window paints each frame whole and serves as the reference.
    whole->canvas().set_damage_tracking(false);
    whole->canvas().set_layers_enabled(false);
    const ImageHandle picture = gradient_picture(32, 32, 8, 8, 160, 128, 4);
    Layer still;
    for (int t = 0; t < 4; ++t) {
        Image a, b;
        scene(damaged->begin_frame(), picture, t, &still);
        // The capture further down reads a finished frame, so end_frame has to come first.
        damaged->end_frame();
        scene(whole->begin_frame(), picture, t, nullptr);
        whole->end_frame();
        ASSERT_TRUE(damaged->capture({0, 0, kDesignWidth, kDesignHeight}, a));
        ASSERT_TRUE(whole->capture({0, 0, kDesignWidth, kDesignHeight}, b));
        std::size_t differ = 0;
        // Both captures cover the same design rectangle, so index i is the same channel of the
        // same pixel in each. Counting the differences makes a failure report how many bytes are
        // off.
        for (std::size_t i = 0; i < a.rgba.size(); ++i) differ += a.rgba[i] != b.rgba[i];
        EXPECT_EQ(differ, 0u) << "frame " << t;
    }
    EXPECT_EQ(still.renders(), 1);
}

}  // namespace
