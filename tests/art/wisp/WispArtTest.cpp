// Wisp drawn offscreen through the real frame loop: an Animator with Wisp's clips and a
// WispView, over the game's backdrops. Saves a screenshot per state and checks the pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include "art/effects/Backdrop.hpp"
#include "art/wisp/WispClips.hpp"
#include "art/wisp/WispView.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/SdlDisplay.hpp"

namespace {

using namespace engine;
using render::Color;

const char* const kStateNames[] = {"Blink", "Breathe", "MoveTail", "Stand", "Walk", "Sit", "TailSwish"};

class BackdropView : public core::Controller {
public:
    explicit BackdropView(art::Mood mood) : mood_(mood) {}
    void render(render::Canvas& c) override {
        art::Backdrop::draw(c, mood_, {0, 0, render::kDesignWidth, render::kDesignHeight}, 820,
                            static_cast<float>(engine().clock().time()));
    }

private:
    art::Mood mood_;
};

std::string screenshot(const std::string& name) {
    auto dir = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

Color at(const image::Image& img, int x, int y) {
    const auto* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}
int luma(Color c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class WispArt : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = render::SdlDisplay::create(render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<core::Engine>(display.get(), true);
    }
    // A scene with one big Wisp in `state`, played for `seconds`.
    void show(art::Mood mood, int state, double seconds, float scale = 3.2f) {
        engine->scenes().add("Wisp", [=, this](core::Node& root) {
            root.add_child("Sky").add<BackdropView>(mood);
            core::Node& wisp = root.add_child("Wisp");
            wisp.local_position = {960, 860, 0};
            auto& animator = wisp.add<anim::Animator>();
            art::WispClips::install(animator);
            animator.set_integer("State", state);
            animator.set_bool("Walk", state == 4);
            view = &wisp.add<art::WispView>(scale, mood == art::Mood::Night ? art::WispPalette::night()
                                                                            : art::WispPalette::dawn());
            this->animator = &animator;
        });
        engine->load_scene("Wisp");
        // Long frames keep the software renderer's work small; the clips only need the time.
        for (double t = 0; t < seconds; t += 0.25) engine->run_frame(0.25);
    }
    image::Image capture() {
        image::Image img;
        EXPECT_TRUE(display->capture({0, 0, render::kDesignWidth, render::kDesignHeight}, img));
        return img;
    }

    std::unique_ptr<render::SdlDisplay> display;
    std::unique_ptr<core::Engine> engine;
    anim::Animator* animator = nullptr;
    art::WispView* view = nullptr;
};

TEST_F(WispArt, EveryStateIsDrawnLuminousOverTheNightSky) {
    for (int state = 0; state < 7; ++state) {
        SCOPED_TRACE(kStateNames[state]);
        show(art::Mood::Night, state, 1.0);
        EXPECT_EQ(animator->current_state(), state);
        ASSERT_TRUE(display->save_png(screenshot(std::string("wisp_night_") + std::to_string(state) + "_" +
                                                 kStateNames[state] + ".png")));
        const image::Image img = capture();
        // The body is a bright, pale mass where the night sky is dark.
        const auto box = art::WispPainter::bounds(view->current_look());
        int bright = 0, total = 0;
        for (int y = int(box.y); y < int(box.y + box.h); y += 4)
            for (int x = int(box.x); x < int(box.x + box.w); x += 4, ++total)
                if (luma(at(img, x, y)) > 200) ++bright;
        EXPECT_GT(bright, total / 8) << "too little of Wisp shows";
        // Corners far from Wisp keep the sky.
        EXPECT_LT(luma(at(img, 40, 1040)), 80);
        // The aura: just beyond the face the sky is lit up compared with far away.
        const auto look = view->current_look();
        const int y = int(look.feet.y - 100 * look.scale);
        const int near_glow = luma(at(img, int(look.feet.x + 95 * look.scale), y));
        const int far_sky = luma(at(img, 200, y));
        EXPECT_GT(near_glow, far_sky + 12) << "no glow around Wisp";
    }
}

TEST_F(WispArt, DawnPaletteIsWarm) {
    show(art::Mood::Dawn, 5, 1.0);
    ASSERT_TRUE(display->save_png(screenshot("wisp_dawn_5_Sit.png")));
    const image::Image img = capture();
    const auto box = art::WispPainter::bounds(view->current_look());
    long r = 0, b = 0;
    for (int y = int(box.y + box.h * 0.3f); y < int(box.y + box.h * 0.9f); y += 3)
        for (int x = int(box.x + box.w * 0.3f); x < int(box.x + box.w * 0.7f); x += 3) {
            r += at(img, x, y).r;
            b += at(img, x, y).b;
        }
    EXPECT_GT(r, b) << "the dawn Wisp should read warm";
}

TEST_F(WispArt, EyesCloseWhenBlinking) {
    // The same pose drawn with the eyes open and closed: closing them leaves far fewer of the
    // dark eye pixels on the face.
    auto dark_on_face = [&](float blink) {
        render::Canvas& c = display->begin_frame();
        c.clear({20, 24, 40, 255});
        art::WispLook look{.feet = {960, 900}, .scale = 3};
        art::WispPose pose;
        pose.blink = blink;
        art::WispPainter::draw(c, look, pose);
        display->end_frame();
        const image::Image img = capture();
        int dark = 0;
        // A box inside the face around both eyes, where the fur is pale.
        for (int y = int(900 - 125 * 3); y < int(900 - 98 * 3); ++y)
            for (int x = int(960 + 10 * 3); x < int(960 + 70 * 3); ++x)
                if (luma(at(img, x, y)) < 90) ++dark;
        return dark;
    };
    const int open = dark_on_face(0);
    const int closed = dark_on_face(1);
    ASSERT_TRUE(display->save_png(screenshot("wisp_night_eyes_closed.png")));
    EXPECT_GT(open, 1500) << "open eyes should show as dark ovals";
    EXPECT_LT(closed, open / 2);
}

}  // namespace
