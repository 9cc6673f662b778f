/*
 * SetUp makes the display, then the engine on it, then the driver on the engine, and loads one
 * scene whose builder calls a subclass's Build before it adds the pop-up and the activity
 * indicator. TearDown releases the driver before the engine and leaves the display to member
 * destruction, so the raw display pointer given to the engine stays valid throughout. Tests pass
 * time with frames and work the scene with run.
 */
#pragma once
// A screen with the standard shared widgets on an offscreen engine, and a driver to work it.

#include <gtest/gtest.h>

#include "app/ScriptDriver.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "map/ActivityIndicator.hpp"
#include "map/PopUpHandler.hpp"
#include "map/SharedWidgets.hpp"

namespace map_ui_test {

using namespace engine::core;

class SharedUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        ASSERT_TRUE(made) << made.error();
        display = std::move(*made);
        engine = std::make_unique<Engine>(display.get(), true);
        engine->scenes().add("Screen", [this](Node& root) {
            Build(root);
            popUp = &SharedWidgets::BuildPopUp(root);
            activity = &SharedWidgets::BuildActivityIndicator(root);
        });
        engine->load_scene("Screen");
        engine->run_frame();
        driver = std::make_unique<app::ScriptDriver>(*engine, app::ScriptHooks{});
    }
    void TearDown() override {
        driver.reset();
        engine.reset();
    }
    virtual void Build(Node& root) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->run_frame();
    }
    void run(const std::string& script) {
        EXPECT_EQ(driver->Run(script), app::ScriptDriver::Passed) << driver->message();
    }

    std::unique_ptr<engine::render::SdlDisplay> display;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<app::ScriptDriver> driver;
    // Not owned here: the scene's builder sets both, so they are null until SetUp has loaded the
    // scene.
    PopUpHandler* popUp = nullptr;
    ActivityIndicator* activity = nullptr;
};

}  // namespace map_ui_test
