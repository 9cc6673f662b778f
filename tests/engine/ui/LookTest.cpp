// Offscreen renders where the look matters: text is drawn, and rounded edges are smoothed.

#include "UiFixture.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Scrollbar.hpp"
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

// An open drop-down list hides what lies under it, and a choice too long for the field ends
// in an ellipsis before the chevron.
TEST_F(UiTest, AnOpenDropDownListIsOpaqueAndALongChoiceEndsInAnEllipsis) {
    root().add<Backdrop>();
    Node& bright = box(root(), "Bright", {100, 300}, {500, 300});
    bright.add<engine::ui::Panel>(engine::render::Color{255, 255, 255, 255}, engine::render::Color{255, 255, 255, 255}, 0);
    auto& dd = box(root(), "Dd", {100, 100}, {500, 80}).add<engine::ui::Dropdown>("Select Clinic");
    dd.add_options({"One", "Two", "Three"});
    tap({300, 140});
    ASSERT_TRUE(dd.expanded());
    frames();
    const auto over_bright = grab(*display, {560, 380, 20, 20});
    bright.set_active(false);
    frames();
    const auto over_dark = grab(*display, {560, 380, 20, 20});
    EXPECT_EQ(differing(over_bright, {0, 0, 0, 255}, 0), differing(over_dark, {0, 0, 0, 255}, 0));
    for (int i = 0; i < 20 * 20 * 4; ++i)
        ASSERT_EQ(over_bright.rgba[i], over_dark.rgba[i]) << "the form shows through the list at byte " << i;

    auto style = engine::ui::text_style(40, {255, 255, 255, 255}, engine::render::FontWeight::Medium);
    EXPECT_EQ(engine::render::TextLayout::elide("Male", style, 160), "Male");
    const std::string cut = engine::render::TextLayout::elide("Non-Binary", style, 160);
    EXPECT_TRUE(cut.ends_with("\xE2\x80\xA6")) << cut;
    EXPECT_EQ(cut.rfind("Non-", 0), 0u) << cut;
    style.wrap = false;
    EXPECT_LE(engine::render::TextLayout::build(cut, style).width(), 160);
    EXPECT_EQ(engine::render::TextLayout::elide("Non-Binary", style, 1), "\xE2\x80\xA6");
}

// A scroll bar shows its track with a handle while there is something to scroll, and nothing
// at all when the content fits.
TEST_F(UiTest, AScrollBarWithNothingToScrollIsNotDrawn) {
    root().add<Backdrop>();
    auto& bar = box(root(), "Bar", {100, 100}, {16, 600}).add<engine::ui::Scrollbar>(true);
    bar.handle_size = 0.4f;
    frames();
    EXPECT_GT(differing(grab(*display, {100, 100, 16, 600}), {20, 24, 40, 255}), 16 * 500);
    bar.handle_size = 1;
    frames();
    EXPECT_EQ(differing(grab(*display, {100, 100, 16, 600}), {20, 24, 40, 255}), 0);
}
