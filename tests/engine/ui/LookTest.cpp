// Offscreen renders where the look matters: text is drawn, and rounded edges are smoothed.

#include "UiFixture.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Theme.hpp"

using namespace ui_test;

namespace {

struct Backdrop : Controller {
    void render(engine::render::Canvas& c) override { c.clear({20, 24, 40, 255}); }
};

engine::image::Image grab(engine::render::SdlDisplay& d, engine::render::RectI r) {
    engine::image::Image img;
    EXPECT_TRUE(d.capture(r, img));
    return img;
}

int differing(const engine::image::Image& img, engine::render::Color bg, int tolerance = 8) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto* p = img.pixel(x, y);
            if (std::abs(p[0] - bg.r) + std::abs(p[1] - bg.g) + std::abs(p[2] - bg.b) > tolerance) ++n;
        }
    return n;
}

}  // namespace

TEST_F(UiTest, LabelsDrawTextAndGroupsFadeIt) {
    root().add<Backdrop>();
    Node& label = box(root(), "Label", {100, 100}, {600, 100});
    auto& t = label.add<Text>("Breathe in");
    t.style.size = 60;
    frames();
    const int lit = differing(grab(*display, {100, 100, 600, 100}), {20, 24, 40, 255});
    EXPECT_GT(lit, 600);  // glyph pixels

    // A group at zero alpha hides it; the group sits before the text on the node.
    Node& faded = add_ui_node(root(), "Faded");
    RectTransform::of(faded)->stretch();
    faded.add<CanvasGroup>().alpha = 0;
    label.set_parent(faded);
    frames();
    EXPECT_EQ(differing(grab(*display, {100, 100, 600, 100}), {20, 24, 40, 255}), 0);
    EXPECT_FALSE(t.visible());
}

TEST_F(UiTest, ButtonEdgesAreAntiAliased) {
    root().add<Backdrop>();
    auto& b = box(root(), "B", {200, 200}, {400, 100}).add<Button>("", Button::Look::Secondary);
    (void)b;
    frames(2);
    // Along a row through the middle, the left edge passes through colours between the
    // backdrop and the fill instead of jumping.
    auto row = grab(*display, {180, 250, 40, 1});
    const auto* out = row.pixel(0, 0);
    const auto* in = row.pixel(39, 0);
    int between = 0;
    for (int x = 1; x < 39; ++x) {
        const auto* p = row.pixel(x, 0);
        const int d_out = std::abs(p[2] - out[2]), d_in = std::abs(p[2] - in[2]);
        if (d_out > 6 && d_in > 6) ++between;
    }
    EXPECT_GE(between, 1);
    EXPECT_GT(std::abs(in[2] - out[2]), 40);
}
