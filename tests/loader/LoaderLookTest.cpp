// The loader's screen drawn offscreen: the spinner shows only while busy, the note's box
// answers its OK, and both looks are saved for judging by eye.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/image/Image.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/Button.hpp"
#include "loader/LoaderScene.hpp"
#include "loader/LoaderUIManager.hpp"

namespace {

// Runs the loader scene on an offscreen display and checks its two states, the busy spinner and
// the note with an OK button. SetUp creates the display, then the engine on top of it, loads the
// scene and runs a few frames before it fetches the LoaderUIManager that the test drives. The
// spinner is judged by counting warm pixels in a capture around it, and the note by its callback
// and its node.
class LoaderLook : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<engine::core::Engine>(display.get(), true);
        engine->scenes().add("Loader", [](engine::core::Node& root) { BuildLoaderScreen(root); });
        engine->load_scene("Loader");
        frames(3);
        ui = LoaderUIManager::Instance();
        ASSERT_NE(ui, nullptr);
        std::filesystem::create_directories(std::filesystem::path(WISP_BINARY_DIR) / "screenshots");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->run_frame();
    }
    // Warm pixels: the spinner's dots are amber, while the night sky, its stars and the
    // fireflies are all blue or white.
    static int Warm(const engine::image::Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const auto* p = img.pixel(x, y);
                // Red must exceed blue by more than 30: (255, 180, 60) counts, since 255 > 90,
                // while white does not, since 255 < 285. The sum is an int, so it cannot wrap at
                // 255.
                if (p[0] > p[2] + 30) ++n;
            }
        return n;
    }
    engine::image::Image Spinner() {
        engine::image::Image img;
        // A 190 by 190 square centred on (960, 430). EXPECT is used because ASSERT cannot return
        // from a function that has a result.
        EXPECT_TRUE(display->capture({960 - 95, 430 - 95, 190, 190}, img));
        return img;
    }
    std::string Shot(const char* name) { return (std::filesystem::path(WISP_BINARY_DIR) / "screenshots" / name).string(); }

    // Declared before the engine, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the engine goes first.
    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<engine::core::Engine> engine;
    LoaderUIManager* ui = nullptr;
};

TEST_F(LoaderLook, TheSpinnerShowsWhileBusyAndTheNoteWaitsForItsOk) {
    // This zero shows that the background adds no warm pixels, so those counted later belong to
    // the spinner.
    EXPECT_EQ(Warm(Spinner()), 0);
    ui->ShowIndicator();
    frames(10);
    EXPECT_TRUE(ui->IndicatorShown());
    EXPECT_GT(Warm(Spinner()), 300);  // the ring of dots is drawn
    std::string error;
    {
        auto saved = display->save_png(Shot("loader-busy.png"));
        EXPECT_TRUE(saved) << saved.error();
    }
    ui->HideIndicator();
    frames(2);
    EXPECT_FALSE(ui->IndicatorShown());
    EXPECT_EQ(Warm(Spinner()), 0);

    int answered = 0;
    ui->ShowPopUp("Information", "Some of your progress could not be sent. It is kept safe on this device.",
                  IconType::WARNING, [&] { ++answered; });
    // Twenty frames without a tap must not answer the note.
    frames(20);
    EXPECT_EQ(answered, 0);
    {
        auto saved = display->save_png(Shot("loader-note.png"));
        EXPECT_TRUE(saved) << saved.error();
    }
    auto* ok = engine->scene_root()->find_descendant("OnOkPopUpClicked");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->get<engine::ui::Button>()->auto_tap());
    // No frame runs after the tap, so the callback and the hiding of the box must both happen
    // within it.
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(engine->scene_root()->find_descendant("popUp")->active_in_hierarchy());
}

}  // namespace
