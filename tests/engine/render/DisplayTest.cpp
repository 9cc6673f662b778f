#include <cstring>
#include <filesystem>

#include "RenderFixture.hpp"
#include "engine/image/Png.hpp"

using namespace render_test;

TEST(Letterbox, FitsTheDesignAreaAndMapsPointsBack) {
    const Letterbox same = Letterbox::fit(1920, 1080);
    EXPECT_FLOAT_EQ(same.scale, 1);
    EXPECT_EQ(same.offset, (Vec2{0, 0}));

    const Letterbox square = Letterbox::fit(1000, 1000);  // bars above and below
    EXPECT_FLOAT_EQ(square.scale, 1000.0f / 1920);
    EXPECT_EQ(square.offset, (Vec2{0, 219}));
    const Vec2 centre = square.to_design({500, 500});
    EXPECT_NEAR(centre.x, 960, 0.01);
    EXPECT_NEAR(centre.y, 540 + (500 - 219 - 281.25f) * 1920 / 1000.0f, 0.01);
    EXPECT_LT(square.to_design({500, 100}).y, 0);  // a click in the top bar is off the design area

    const Letterbox tall = Letterbox::fit(2560, 1080);  // bars left and right
    EXPECT_FLOAT_EQ(tall.scale, 1);
    EXPECT_EQ(tall.offset, (Vec2{320, 0}));

    // A 1280x720 window whose renderer has twice the pixels (a high-density screen).
    const Vec2 p = SdlDisplay::window_to_design({640, 360}, 1280, 720, 2560, 1440);
    EXPECT_NEAR(p.x, 960, 0.01);
    EXPECT_NEAR(p.y, 540, 0.01);
    const Vec2 corner = SdlDisplay::window_to_design({1280, 720}, 1280, 720, 1280, 720);
    EXPECT_NEAR(corner.x, 1920, 0.01);
    EXPECT_NEAR(corner.y, 1080, 0.01);
    // 1200x600 holds the design area at 1066.7x600 with bars of 67 pixels left and right.
    const Vec2 barred = SdlDisplay::window_to_design({67, 300}, 1200, 600, 1200, 600);
    EXPECT_NEAR(barred.x, 0, 1);
    EXPECT_NEAR(barred.y, 540, 1);
    EXPECT_LT(SdlDisplay::window_to_design({30, 300}, 1200, 600, 1200, 600).x, 0);
}

TEST_F(RenderTest, CaptureOfASubRectangleMatchesTheFrame) {
    Image before;
    EXPECT_FALSE(display->capture({0, 0, 10, 10}, before));  // nothing finished yet

    Image full = frame([](Canvas& c) {
        c.fill_circle({300, 300}, 120, Paint::vertical({255, 200, 100, 255}, {100, 50, 200, 255}));
        c.fill_rect({250, 250, 40, 40}, {10, 200, 90, 255});
    });
    Image part;
    ASSERT_TRUE(display->capture({200, 180, 210, 150}, part));
    ASSERT_EQ(part.width, 210);
    ASSERT_EQ(part.height, 150);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) ASSERT_EQ(at(part, x, y), at(full, 200 + x, 180 + y)) << x << "," << y;

    // Rectangles are clipped to the screen; one wholly outside yields nothing.
    Image edge;
    ASSERT_TRUE(display->capture({1900, 1070, 100, 100}, edge));
    EXPECT_EQ(edge.width, 20);
    EXPECT_EQ(edge.height, 10);
    EXPECT_FALSE(display->capture({2000, 0, 10, 10}, edge));
    EXPECT_FALSE(display->capture({10, 10, 0, 10}, edge));
}

TEST_F(RenderTest, SavePngWritesTheWholeFrame) {
    Image full = frame([](Canvas& c) { c.fill_rounded_rect({100, 100, 600, 300}, 40, {90, 170, 220, 255}); });
    const std::string path = screenshot_path("render_save_png.png");
    std::filesystem::remove(path);
    std::string error;
    {
        auto saved = display->save_png(path);
        ASSERT_TRUE(saved) << saved.error();
    }
    auto decoded = engine::image::read_png_file(path);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, kDesignWidth);
    EXPECT_EQ(decoded->height, kDesignHeight);
    EXPECT_EQ(*decoded, full);
    auto refused = display->save_png("/nonexistent-dir/x.png");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
}

TEST_F(RenderTest, PollEventsTranslatesSdlEvents) {
    std::vector<InputEvent> events;
    display->poll_events(events);  // drop whatever start-up queued
    events.clear();

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100, e.button.y = 200;
    push(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch: already reported as a finger
    push(e);
    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.x = 0.5f, e.tfinger.y = 0.25f;
    push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "h\xC3\xA9");
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    e = {};
    e.type = SDL_QUIT;
    push(e);

    display->poll_events(events);
    std::vector<InputKind> kinds;
    for (const auto& ev : events) kinds.push_back(ev.kind);
    const std::vector<InputKind> expected = {InputKind::PointerDown, InputKind::PointerUp, InputKind::TextInput,
                                             InputKind::KeyDown,     InputKind::Background, InputKind::Foreground,
                                             InputKind::Quit};
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(events[0].position, (Vec2{100, 200}));
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[1].position, (Vec2{960, 270}));
    EXPECT_EQ(events[2].text, "h\xC3\xA9");
    EXPECT_EQ(events[3].key, SDLK_BACKSPACE);
}

// The window path (frame texture, letterbox, read-back after present) also runs on SDL's
// offscreen video driver, with whatever renderer it offers.
TEST(WindowDisplay, DrawsLetterboxedAndCapturesInDesignUnits) {
    auto made = SdlDisplay::create(SdlDisplay::Mode::Window);
    if (!made) GTEST_SKIP() << "no window possible here: " << made.error();
    auto window = std::move(*made);
    // On SDL's offscreen driver the window is real to SDL but nobody sees it.
    EXPECT_EQ(window->shows_nothing(), std::string(SDL_GetCurrentVideoDriver()) == "offscreen");
    EXPECT_FALSE(window->is_headless());
    SDL_SetWindowSize(window->window(), 960, 720);  // 4:3: bars above and below
    Canvas& c = window->begin_frame();
    EXPECT_FLOAT_EQ(c.letterbox().scale, 0.5f);
    EXPECT_EQ(c.letterbox().offset, (Vec2{0, 90}));
    c.clear({20, 24, 40, 255});
    c.fill_rect({0, 0, 960, 540}, {240, 128, 110, 255});
    window->end_frame();
    Image shot;
    ASSERT_TRUE(window->capture({0, 0, kDesignWidth, kDesignHeight}, shot));
    EXPECT_EQ(shot.width, kDesignWidth);
    EXPECT_EQ(shot.height, kDesignHeight);
    EXPECT_EQ(at(shot, 400, 200), (Color{240, 128, 110, 255}));
    EXPECT_EQ(at(shot, 1500, 800), (Color{20, 24, 40, 255}));
}
