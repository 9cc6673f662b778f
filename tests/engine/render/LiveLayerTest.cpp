// Live layers against the same frames painted whole and in place: a backdrop with a still part
// in it, glows that flicker one by one and a door that slides, under a wall that scrolls across
// it; painted again only where its content changed, and whole when a still layer in it or the
// target asks for that.

#include <utility>

#include "RenderFixture.hpp"

using namespace render_test;

namespace {

class LiveLayers : public TwoDisplays {
protected:
    // The glows' brightness at frame t: each one changes every few frames, on frames of its own.
    static std::uint8_t glow_alpha(int i, int t) { return static_cast<std::uint8_t>(60 + (t + i) / (i + 2) % 4 * 15); }

    // The backdrop (through `lit` and `still` when given) and a wall scrolled by `scroll`, its
    // cards through `cards` when given.
    void hall(Canvas& c, int t, float scroll, Layer* lit, Layer* still, int stillKey = 1, Layer* cards = nullptr) {
        c.set_group(1);
        if (lit) c.begin_live_layer(*lit, {0, 0, kDesignWidth, kDesignHeight});
        if (!still || c.begin_layer(*still, {0, 0, kDesignWidth, kDesignHeight}, stillKey)) {
            c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({30, 30, 62, 255}, {64, 50, 80, 255}));
            for (int i = 0; i < 7; ++i) c.fill_rect({100.0f + i * 260, 150, 52, 930}, Paint::horizontal({60, 40, 30, 255}, {110, 76, 52, 255}));
            if (stillKey == 2) c.fill_rect({0, 900, kDesignWidth, 60}, {90, 60, 44, 255});
            if (still) c.end_layer();
        }
        if (still) c.draw_layer(*still);
        for (int i = 0; i < 5; ++i) {
            c.draw_glow({250.0f + i * 330, 240}, 140, {255, 170, 96, glow_alpha(i, t)}, Blend::Additive);
            c.fill_rounded_rect({226.0f + i * 330, 200, 48, 72}, 20, Paint::vertical({255, 210, 150, 255}, {255, 170, 96, 255}));
        }
        c.push_clip({1700, 300, 200, 400});
        c.fill_rect({1700.0f + (t > 10 ? (t - 10) * 9.0f : 0), 300, 200, 400}, {236, 218, 186, 255});
        c.pop_clip();
        if (lit) {
            c.end_layer();
            c.draw_layer(*lit);
        }
        // The wall: framed pictures and captions sliding left through a window.
        c.push_clip({60, 250, 1560, 560});
        for (int k = 0; k < 5; ++k) {
            c.set_group(10 + k);
            const float x = 80 + k * 400 - scroll;
            if (cards) c.begin_moving_layer(cards[k], {x, 270, 320, 290}, static_cast<std::uint64_t>(k % 2));
            c.fill_rect({x + 300, 290, 6, 200}, {8, 6, 18, 120});
            c.fill_rect({x, 280, 300, 200}, Paint::vertical({128, 84, 58, 255}, {86, 54, 40, 255}));
            c.draw_image(pic, {x + 90, 340, 120, 70});
            TextStyle style;
            style.size = 28;
            c.draw_text(k % 2 ? "river stone" : "soft feather", style, {x, 500, 300, 50});
            if (cards) {
                c.end_layer();
                c.draw_layer(cards[k]);
            }
        }
        c.pop_clip();
        c.set_group(2);
        c.fill_rounded_rect({1500, 40, 300, 80}, 20, {250, 240, 220, 220});
    }
    ImageHandle pic = gradient_picture(120, 70, 2, 3, 90);
};

TEST_F(LiveLayers, PaintedOnlyWhereTheContentChangedTheyGiveTheBytesOfPaintingWhole) {
    Layer lit, still;
    Canvas& canvas = display->canvas();
    const long long layerArea = static_cast<long long>(kDesignWidth) * kDesignHeight;
    for (int t = 0; t < 30; ++t) {
        const float scroll = t < 20 ? t * 23.0f : 19 * 23.0f;  // scrolling, then still
        const long long before = canvas.stats().live_pixels;
        const Image layered = paint(*display, [&](Canvas& c) { hall(c, t, scroll, &lit, &still); });
        ASSERT_EQ(layered.rgba, paint(*whole, [&](Canvas& c) { hall(c, t, scroll, nullptr, nullptr); }).rgba) << "frame " << t;
        const long long repainted = canvas.stats().live_pixels - before;
        if (t == 0) {
            EXPECT_EQ(repainted, layerArea);
            continue;
        }
        // Only around the glows that changed, and the door once it moves.
        bool glowChanged = false;
        for (int i = 0; i < 5; ++i) glowChanged = glowChanged || glow_alpha(i, t) != glow_alpha(i, t - 1);
        EXPECT_LT(repainted, layerArea / 4) << "frame " << t;
        if (!glowChanged && t <= 11) EXPECT_EQ(repainted, 0) << "frame " << t;
        if (glowChanged) EXPECT_GT(repainted, 0) << "frame " << t;
    }
    EXPECT_EQ(lit.renders(), 1);
    EXPECT_EQ(still.renders(), 1);
    // Nothing changed at all: nothing is painted.
    paint(*display, [&](Canvas& c) { hall(c, 29, 19 * 23.0f, &lit, &still); });
    EXPECT_FALSE(canvas.frame_painted());
}

TEST_F(LiveLayers, AStillLayerInItPaintedAnewOrALostTargetPaintsItWhole) {
    Layer lit, still;
    Canvas& canvas = display->canvas();
    const long long layerArea = static_cast<long long>(kDesignWidth) * kDesignHeight;
    paint(*display, [&](Canvas& c) { hall(c, 0, 0, &lit, &still); });
    paint(*display, [&](Canvas& c) { hall(c, 1, 0, &lit, &still); });
    long long before = canvas.stats().live_pixels;
    EXPECT_EQ(paint(*display, [&](Canvas& c) { hall(c, 2, 10, &lit, &still, 2); }).rgba,
              paint(*whole, [&](Canvas& c) { hall(c, 2, 10, nullptr, nullptr, 2); }).rgba);
    EXPECT_EQ(canvas.stats().live_pixels - before, layerArea);
    EXPECT_EQ(still.renders(), 2);
    canvas.invalidate();
    before = canvas.stats().live_pixels;
    EXPECT_EQ(paint(*display, [&](Canvas& c) { hall(c, 3, 20, &lit, &still, 2); }).rgba,
              paint(*whole, [&](Canvas& c) { hall(c, 3, 20, nullptr, nullptr, 2); }).rgba);
    EXPECT_EQ(canvas.stats().live_pixels - before, layerArea);
    EXPECT_EQ(lit.renders(), 2);
    // Layers off for a frame: painted in place; back on, the layer still holds what it did.
    canvas.set_layers_enabled(false);
    EXPECT_EQ(paint(*display, [&](Canvas& c) { hall(c, 4, 30, &lit, &still, 2); }).rgba,
              paint(*whole, [&](Canvas& c) { hall(c, 4, 30, nullptr, nullptr, 2); }).rgba);
    canvas.set_layers_enabled(true);
    EXPECT_EQ(paint(*display, [&](Canvas& c) { hall(c, 5, 40, &lit, &still, 2); }).rgba,
              paint(*whole, [&](Canvas& c) { hall(c, 5, 40, nullptr, nullptr, 2); }).rgba);
    EXPECT_EQ(lit.renders(), 2);
}

// Cards in moving layers over the live backdrop: the backdrop is not copied under their opaque
// pixels, and a card damages only the boxes that hold its pixels, not its whole rectangle.
TEST_F(LiveLayers, MovingLayersOverItLookAsPaintedInPlaceAndDamageOnlyWhatTheyHold) {
    Layer lit, still, cards[5];
    Canvas& canvas = display->canvas();
    int renders[5] = {};
    bool paintedBefore = true;
    int checked = 0;
    for (int t = 0; t < 24; ++t) {
        const float scroll = t * 31.0f;
        const Image layered = paint(*display, [&](Canvas& c) { hall(c, t, scroll, &lit, &still, 1, cards); });
        ASSERT_TRUE(CloseToPaintedInPlace(layered, paint(*whole, [&](Canvas& c) { hall(c, t, scroll, nullptr, nullptr); }))) << "frame " << t;
        // The rows between a card's frame and its caption stay as they were: the damage leaves
        // them out, but when a card is painted anew (drawn whole that frame, in boxes the next).
        bool painted = false;
        for (int k = 0; k < 5; ++k) painted = (std::exchange(renders[k], cards[k].renders()) != cards[k].renders()) || painted;
        const bool settled = !painted && !paintedBefore;
        paintedBefore = painted;
        if (!settled) continue;
        for (const SDL_Rect& r : canvas.damage().rects()) {
            const SDL_Rect gap{60, 492, 1560, 5};  // under the frames' shadows, above the captions
            EXPECT_FALSE(SDL_HasIntersection(&r, &gap)) << "frame " << t << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
        ++checked;
    }
    EXPECT_GT(checked, 12);
}

// A frame whose damage starts with something painted under the live layer copies all of the
// layer there, also where it was painted in place this frame.
TEST_F(LiveLayers, WhatIsPaintedUnderItIsCoveredByItsCopy) {
    Layer lit, still;
    auto frame = [&](Canvas& c, int t, bool layers) {
        c.set_group(3);
        c.fill_rect({200, 50, 1200, 500}, {200, 40, 40, static_cast<std::uint8_t>(255 - t % 2)});
        hall(c, t, 0, layers ? &lit : nullptr, layers ? &still : nullptr);
    };
    for (int t = 0; t < 8; ++t)
        ASSERT_EQ(paint(*display, [&](Canvas& c) { frame(c, t, true); }).rgba,
                  paint(*whole, [&](Canvas& c) { frame(c, t, false); }).rgba)
            << "frame " << t;
}

// A window keeps its frame in a texture: there the live layer and the moving ones are painted
// in place, the still layer in the live one stays a layer, and the frames equal whole ones.
TEST_F(LiveLayers, InAWindowTheyArePaintedInPlaceAndLookTheSame) {
    auto madeDamaged = SdlDisplay::create(SdlDisplay::Mode::Window);
    if (!madeDamaged) GTEST_SKIP() << "no window possible here: " << madeDamaged.error();
    auto madeWhole = SdlDisplay::create(SdlDisplay::Mode::Window);
    ASSERT_TRUE(madeWhole) << madeWhole.error();
    auto window = std::move(*madeDamaged);
    auto reference = std::move(*madeWhole);
    reference->canvas().set_damage_tracking(false);
    reference->canvas().set_layers_enabled(false);
    Layer lit, still, cards[5];
    for (int t = 0; t < 4; ++t) {
        const Image a = paint(*window, [&](Canvas& c) { hall(c, t, t * 31.0f, &lit, &still, 1, cards); });
        const Image b = paint(*reference, [&](Canvas& c) { hall(c, t, t * 31.0f, nullptr, nullptr); });
        ASSERT_EQ(a.rgba, b.rgba) << "frame " << t;
    }
    EXPECT_EQ(lit.renders(), 0);
    EXPECT_EQ(cards[0].renders(), 0);
    EXPECT_EQ(still.renders(), 1);
}

}  // namespace
