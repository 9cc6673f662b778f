// The widget gallery as the app registers it, drawn offscreen and compared with its reference
// picture: every control of the game on one screen, so a change to any of them shows here.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Scenes.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "support/ReferenceImage.hpp"

namespace {

TEST(WidgetGallery, LooksAsItsReferencePicture) {
    std::string why;
    auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
    ASSERT_TRUE(made) << made.error();
    auto display = std::move(*made);
    engine::core::Engine engine(display.get(), true);
    app::RegisterScenes(engine.scenes());
    engine.load_scene("WidgetGallery");
    for (int i = 0; i < 4 * 60; ++i) engine.run_frame();  // the gallery's entrance settles
    const auto folder = std::filesystem::path(WISP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "widget_gallery.png").string();
    engine.request_draw();
    engine.run_frame();
    {
        auto saved = display->save_png(path);
        ASSERT_TRUE(saved) << saved.error();
    }
    EXPECT_TRUE(testing_support::MatchesReference(path, "app-widget_gallery"));
}

}  // namespace
