// Moving layers against the same frames painted whole and in place: cards with a shadow, an
// opaque body, a picture and a caption sliding through a clipped window (and off the target),
// and parts of a scene that come and go.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "RenderFixture.hpp"

using namespace render_test;

namespace {

// A card at `x` (design units), 300 wide and 260 high.
void card(Canvas& c, float x, const ImageHandle& picture, int look) {
    c.fill_rect({x + 300, 110, 8, 170}, {8, 6, 18, 120});
    c.fill_rect({x + 8, 270, 292, 10}, {8, 6, 18, 120});
    c.fill_rounded_rect({x, 100, 300, 170}, 6, Paint::vertical({128, 84, 58, 255}, {86, 54, 40, 255}));
    c.draw_image(picture, {x + 70, 140, 160, 90});
    TextStyle style;
    style.size = 30;
    c.draw_text(look % 2 ? "river stone" : "soft feather", style, {x, 290, 300, 50});
}

class MovingLayers : public TwoDisplays {
protected:
    // A backdrop with a flickering glow, and the cards sliding left through a window.
    void wall(Canvas& c, float scroll, int flicker, Layer* layers) {
        c.set_group(1);
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::horizontal({30, 30, 62, 255}, {64, 50, 80, 255}));
        c.draw_glow({700, 120}, 200, {255, 170, 96, static_cast<std::uint8_t>(80 + flicker % 3 * 20)}, Blend::Additive);
        c.push_clip({100, 0, 1700, 1080});
        for (int i = 0; i < 5; ++i) {
            c.set_group(10 + i);
            const float x = 200 + i * 420 - scroll;
            if (layers) c.begin_moving_layer(layers[i], {x - 10, 90, 330, 260}, looks[i]);
            card(c, x, picture, looks[i]);
            if (layers) {
                c.end_layer();
                c.draw_layer(layers[i]);
            }
        }
        c.pop_clip();
    }
    ImageHandle picture = gradient_picture(160, 90, 1, 2, 140);
    int looks[5] = {0, 1, 0, 1, 0};
};

TEST_F(MovingLayers, CardsSlidingThroughAClipAndOffTheTargetLookAsPaintedInPlace) {
    Layer layers[5];
    Canvas& canvas = display->canvas();
    for (int t = 0; t < 24; ++t) {
        const float scroll = t * 37.0f;
        const Image moved = paint(*display, [&](Canvas& c) { wall(c, scroll, t, layers); });
        ASSERT_TRUE(CloseToPaintedInPlace(moved, paint(*whole, [&](Canvas& c) { wall(c, scroll, t, nullptr); }))) << "frame " << t;
        if (t > 0) EXPECT_FALSE(canvas.damage().full()) << "frame " << t;
    }
    // Each card was painted once, and again only to show what lay off the target at first.
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(layers[i].renders(), 1) << i;
        EXPECT_LE(layers[i].renders(), 4) << i;
    }
    EXPECT_GE(layers[4].renders(), 2);
    const int renders = canvas.stats().layer_renders;
    paint(*display, [&](Canvas& c) { wall(c, 23 * 37.0f, 23, layers); });
    EXPECT_FALSE(canvas.frame_painted());

    // Another key paints that card again (a card out of sight waits until it shows); moving by
    // a fraction places the cards on whole pixels.
    looks[2] = 3;
    EXPECT_TRUE(CloseToPaintedInPlace(paint(*display, [&](Canvas& c) { wall(c, 23 * 37.0f + 0.3f, 23, layers); }),
                      paint(*whole, [&](Canvas& c) { wall(c, 23 * 37.0f, 23, nullptr); })));
    EXPECT_EQ(canvas.stats().layer_renders, renders + 1);
}

TEST_F(MovingLayers, WithLayersOffOrTurnedTheContentIsPaintedInPlace) {
    Layer layer;
    auto turned = [&](Canvas& c, bool with) {
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, {30, 30, 62, 255});
        c.push_transform(Transform2D::rotation(10, {500, 200}));
        if (with) c.begin_moving_layer(layer, {190, 90, 330, 260}, 1);
        card(c, 200, picture, 0);
        if (with) {
            c.end_layer();
            c.draw_layer(layer);
        }
        c.pop_transform();
    };
    EXPECT_EQ(paint(*display, [&](Canvas& c) { turned(c, true); }).rgba,
              paint(*whole, [&](Canvas& c) { turned(c, false); }).rgba);
    EXPECT_EQ(layer.renders(), 0);
    Layer five[5];
    display->canvas().set_layers_enabled(false);
    EXPECT_EQ(paint(*display, [&](Canvas& c) { wall(c, 37.5f, 0, five); }).rgba,
              paint(*whole, [&](Canvas& c) { wall(c, 37.5f, 0, nullptr); }).rgba);
    EXPECT_EQ(five[0].renders(), 0);
}

// A part of the scene that comes or goes damages only what it drew, not the whole frame.
TEST_F(MovingLayers, PartsThatComeAndGoDamageOnlyWhatTheyDrew) {
    auto scene = [&](Canvas& c, int shown) {
        c.set_group(1);
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, Paint::vertical({30, 30, 62, 255}, {64, 50, 80, 255}));
        for (int i = 0; i < 6; ++i) {
            if (!(shown >> i & 1)) continue;
            c.set_group(10 + i);
            c.fill_circle({200.0f + i * 250, 500}, 80, {200, 160, 120, 200});
        }
        c.set_group(1);
        c.fill_rect({0, 1000, kDesignWidth, 80}, {20, 20, 30, 255});
    };
    const int shown[] = {0b111111, 0b111101, 0b011101, 0b111111, 0b000001, 0b100000};
    for (int k = 0; k < 6; ++k) {
        const Image damaged = paint(*display, [&](Canvas& c) { scene(c, shown[k]); });
        ASSERT_EQ(damaged.rgba, paint(*whole, [&](Canvas& c) { scene(c, shown[k]); }).rgba) << k;
        if (k > 0) EXPECT_FALSE(display->canvas().damage().full()) << k;
    }
    // Parts that swap places damage the whole frame, and are right all the same.
    auto swapped = [&](Canvas& c, bool swap) {
        c.set_group(1);
        c.fill_rect({0, 0, kDesignWidth, kDesignHeight}, {30, 30, 62, 255});
        for (int i : swap ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
            c.set_group(10 + i);
            c.fill_circle({800.0f + i * 60, 500}, 80, i ? Color{200, 60, 60, 200} : Color{60, 200, 60, 200});
        }
    };
    paint(*display, [&](Canvas& c) { swapped(c, false); });
    EXPECT_EQ(paint(*display, [&](Canvas& c) { swapped(c, true); }).rgba,
              paint(*whole, [&](Canvas& c) { swapped(c, true); }).rgba);
    EXPECT_TRUE(display->canvas().damage().full());
}

}  // namespace
